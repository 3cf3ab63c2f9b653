#pragma once
// Every action and easing in one include.
#include "actions/Action.h"
#include "actions/ActionColor.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "actions/ActionManager.h"
#include "actions/ActionMotion.h"
#include "actions/ActionProgress.h"
#include "actions/PercentageTarget.h"
