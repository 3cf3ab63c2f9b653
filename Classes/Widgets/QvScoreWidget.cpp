/*
 * Counts a score label from one value to the next in scheduled steps. setScore works out the share
 * of one step and schedules seven calls of updateScore, which tell themselves apart by step_. Each
 * new text goes through show, and showScore drops the schedule to jump straight to a value.
 */
#include "QvScoreWidget.h"

QvScoreWidget* QvScoreWidget::create(float fontSize, bool flag) {
    auto* widget = new QvScoreWidget();
    if (!widget->initWithData(fontSize, flag)) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool QvScoreWidget::initWithData(float fontSize, bool flag) {
    if (!eng::Layer::init()) return false;
    flag_ = flag;
    label_ = QvScoreLabelTTF::create(0, fontSize);
    if (!label_) return false;
    label_->setLableColor(LABEL_COLOR_YELLOW);
    addChild(label_.get());
    target_ = shown_ = 0;
    return true;
}

void QvScoreWidget::setScore(int value, float delay) {
    if (step_ != 6) show(target_);
    // Whole division drops the rest: from 100 to 150 the share is 8, so six steps reach 148 and
    // the seventh, which takes the target itself, makes it 150.
    increment_ = (value - target_) / 6;
    target_ = value;
    step_ = -1;
    const auto step = eng::schedule_selector(&QvScoreWidget::updateScore);
    unschedule(step);
    schedule(step, kStepInterval, 6, delay);
}

void QvScoreWidget::showScore(int value) {
    unschedule(eng::schedule_selector(&QvScoreWidget::updateScore));
    target_ = value;
    shown_ = value < 0 ? 0 : value;
    step_ = 6;
    increment_ = 0;
    show(shown_);
}

void QvScoreWidget::updateScore(float) {
    const int b = step_;
    step_ = b + 1;
    if (b == 5)
        shown_ = target_;
    else
        shown_ += increment_;
    if (shown_ < 0) shown_ = 0;
    show(shown_);
}

// The fit follows each new text, because the scale depends on the text's width.
void QvScoreWidget::show(int value) {
    label_->setScore(value);
    label_->fitWidth(maxWidth_);
}

void QvScoreWidget::setMaxWidth(float width) {
    maxWidth_ = width;
    label_->fitWidth(maxWidth_);
}

void QvScoreWidget::setAnchorPoint(eng::Vec2 anchor) {
    // Called by the layer's own construction before the label exists.
    if (label_) label_->setAnchorPoint(anchor);
}
