// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/forms_api.h"
#include "tests/support/call_log.h"

// Stand-ins for the window's controls, for tests of the shared operations.
// Each one that is given a CallLog notes what was done to it there, under
// its name, so a test can check the order across controls and the port.
namespace testsupport {

// Keeps in plain members what real controls would show, so that code written against the forms
// interfaces can run without a window. A test sets the starting state, passes the objects on as
// forms interfaces and then reads back entries, texts, shown messages or busy counts. Objects
// given the same CallLog write into one ordered list. They hold it as a plain pointer and do not
// own it, so the log must outlive the last call that writes to it.
class FakeListBox : public forms::ListBoxControl {
public:
    explicit FakeListBox(std::string name = "List", CallLog* log = nullptr)
        : name_(std::move(name)), log_(log) {}

    void removeAllEntries() override
    {
        entries_.clear();
        note("removeAllEntries");
    }
    // Leaves no log entry, unlike removeAllEntries; a test checks the result through entries().
    void appendEntry(const std::string& text) override { entries_.push_back(text); }
    int entryCount() const override { return static_cast<int>(entries_.size()); }
    // at() throws std::out_of_range for a bad index. A negative one becomes a huge std::size_t in
    // the cast and throws too.
    std::string entryAt(int index) const override { return entries_.at(static_cast<std::size_t>(index)); }

    const std::vector<std::string>& entries() const { return entries_; }

private:
    void note(const std::string& what)
    {
        if (log_ != nullptr)
            log_->add(name_ + "." + what);
    }

    std::string name_;
    CallLog* log_;
    std::vector<std::string> entries_;
};

class FakeText : public forms::TextControl {
public:
    explicit FakeText(std::string text = {}, std::string name = "Text", CallLog* log = nullptr)
        : text_(std::move(text)), name_(std::move(name)), log_(log) {}

    std::string text() const override { return text_; }
    void setText(const std::string& text) override
    {
        text_ = text;
        if (log_ != nullptr)
            log_->add(name_ + ".setText " + text);
    }

private:
    std::string text_;
    std::string name_;
    CallLog* log_;
};

class FakeValue : public forms::ValueControl {
public:
    explicit FakeValue(std::int16_t value = 0) : value_(value) {}
    std::int16_t value() const override { return value_; }
    // Lets a test change what value() returns from then on; nothing is logged.
    void setValue(std::int16_t value) { value_ = value; }

private:
    std::int16_t value_;
};

// Closes at once, as a user pressing OK would, and keeps what was shown.
class RecordingMessageBox : public forms::MessageBoxService {
public:
    struct Shown {
        std::string title;
        std::string text;
    };

    explicit RecordingMessageBox(CallLog* log = nullptr) : log_(log) {}

    void showMessage(const std::string& title, const std::string& text) override
    {
        shown_.push_back({title, text});
        if (log_ != nullptr)
            log_->add("showMessage " + title + ": " + text);
    }

    const std::vector<Shown>& shown() const { return shown_; }

private:
    CallLog* log_;
    std::vector<Shown> shown_;
};

class CountingBusyIndicator : public forms::BusyIndicator {
public:
    explicit CountingBusyIndicator(CallLog* log = nullptr) : log_(log) {}

    void beginBusy() override
    {
        ++begins_;
        // begins_ only grows, while depth_ follows the nesting: two begins and one end leave
        // depth_ at 1, so busy() is still true.
        ++depth_;
        if (log_ != nullptr)
            log_->add("beginBusy");
    }
    void endBusy() override
    {
        ++ends_;
        --depth_;
        if (log_ != nullptr)
            log_->add("endBusy");
    }

    int begins() const { return begins_; }
    int ends() const { return ends_; }
    // True while more begins than ends have been seen. To check that the calls balance, compare
    // begins() with ends(), since false alone does not prove it.
    bool busy() const { return depth_ > 0; }

private:
    CallLog* log_;
    int begins_ = 0;
    int ends_ = 0;
    int depth_ = 0;
};

} // namespace testsupport
