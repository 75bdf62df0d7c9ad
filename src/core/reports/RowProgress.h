#pragma once

#include <QtGlobal>
#include <atomic>

// Shared between a long job on the background connection and the window that shows its
// progress: the rows done so far, and the operator's request to stop.
struct RowProgress
{
    std::atomic<qint64> rows{0};
    std::atomic<bool> cancelled{false};
};
