// Scripted answers to the platform layer's dialogs for one test scope.
//
//   DialogScript script;                 // installs its handlers
//   script.AnswerConfirm(true);          // the next "Cancel calculation?" gets Yes
//   script.OnProcessMessages(3, [&] { FormT1->Button1Click(nullptr); });
//   ... run the code under test ...
//   EXPECT_EQ(script.Messages(), (std::vector<std::string>{"..."}));
//
// Messages of the plain box, confirmations and exception boxes are recorded
// in order; a confirmation without a queued answer fails the test and is
// answered No. The destructor puts the previous handlers back.
#pragma once

#include "platform/Dialogs.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class DialogScript {
public:
    DialogScript()
    {
        PrevMessage = platform::SetMessageHandler([this](const std::string& t) { MessageLog.push_back(t); });
        PrevConfirm = platform::SetConfirmHandler([this](const std::string& t) {
            ConfirmLog.push_back(t);
            if (Answers.empty()) {
                ADD_FAILURE() << "unexpected confirmation: " << t;
                return false;
            }
            bool a = Answers.front();
            Answers.pop_front();
            return a;
        });
        PrevException = platform::SetExceptionHandler([this](const std::string& t) { ExceptionLog.push_back(t); });
        PrevProcess = platform::SetProcessMessagesHandler([this] {
            ++ProcessCalls;
            auto it = Actions.find(ProcessCalls);
            if (it != Actions.end()) {
                auto action = std::move(it->second);
                Actions.erase(it);
                action();
            }
        });
    }

    ~DialogScript()
    {
        platform::SetMessageHandler(std::move(PrevMessage));
        platform::SetConfirmHandler(std::move(PrevConfirm));
        platform::SetExceptionHandler(std::move(PrevException));
        platform::SetProcessMessagesHandler(std::move(PrevProcess));
        EXPECT_TRUE(Answers.empty()) << Answers.size() << " queued confirmation answer(s) were not asked for";
    }

    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // Queues the answer to the next Yes/No confirmation (true = Yes).
    void AnswerConfirm(bool yes) { Answers.push_back(yes); }

    // Runs `action` inside the n-th call (from 1) of "process pending
    // messages" from now on counted since construction: this is where a
    // click on a window's Cancel button would arrive.
    void OnProcessMessages(int n, std::function<void()> action) { Actions[n] = std::move(action); }

    const std::vector<std::string>& Messages() const { return MessageLog; }
    const std::vector<std::string>& Confirmations() const { return ConfirmLog; }
    const std::vector<std::string>& Exceptions() const { return ExceptionLog; }
    int ProcessMessagesCalls() const { return ProcessCalls; }

private:
    std::vector<std::string> MessageLog;
    std::vector<std::string> ConfirmLog;
    std::vector<std::string> ExceptionLog;
    std::deque<bool> Answers;
    std::map<int, std::function<void()>> Actions;
    int ProcessCalls = 0;

    platform::MessageHandler PrevMessage;
    platform::ConfirmHandler PrevConfirm;
    platform::ExceptionHandler PrevException;
    platform::ProcessMessagesHandler PrevProcess;
};

}  // namespace testsupport
