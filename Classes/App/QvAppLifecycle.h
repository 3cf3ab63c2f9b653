#pragma once
// What the game does when the application goes to the background and comes
// back: the play screens hear "GoingToBackground" (and pause) before the
// frame loop stops; coming back only restarts the frame loop, a paused game
// stays paused until the player resumes it.
void QvEnterBackground();
void QvEnterForeground();
