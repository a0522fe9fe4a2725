#pragma once
#include <QWidget>

#include <functional>

// Runs `work` once, at the turn of the event loop after `widget` was first painted: start-up
// work the first picture need not wait for (and should not share the processor with).
void afterFirstPaint(QWidget *widget, std::function<void()> work);
