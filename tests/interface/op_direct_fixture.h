// Fixture of the direct-family operation suites: the transport fixture's folders and a stand-in
// server of each case's own, plus helpers to fill request records, to make the server answer a
// given body, to read the request it received and to own answer records until their free
// function runs.
#pragma once

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "interface/iface.h"
#include "tests/interface/table_test_support.h"
#include "tests/interface/transport_fixture.h"
#include "tests/support/TestFiles.h"

namespace direct_test {

using table_test::header;  // a request header as the request service fills it, signed in
using table_test::put;     // a fixed-width request field, cut to width - 1 bytes

// The number of items of a list.
template <class Item>
int count(const Item* item) {
    int n = 0;
    for (; item; item = item->next) ++n;
    return n;
}

// Owns an answer record and releases it with its operation's free function.
template <class Answer>
struct Owned {
    using Free = void (*)(Answer*);
    Answer* record = nullptr;
    Free release;
    explicit Owned(Free f) : release(f) {}
    ~Owned() { release(record); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Answer* operator->() const { return record; }
};

// Runs an entry function and returns the owned record.
template <class Request, class Answer>
std::unique_ptr<Owned<Answer>> run(void (*entry)(const Request*, Answer**),
                                   void (*release)(Answer*), const Request& request) {
    auto owned = std::make_unique<Owned<Answer>>(release);
    entry(&request, &owned->record);
    return owned;
}

// A call of an entry function on a fixed record whose answer is released when the last owner
// lets go; for tables of cases over several operations.
using Call = std::function<std::shared_ptr<const void>()>;
template <class Request, class Answer>
Call call(void (*entry)(const Request*, Answer**), void (*release)(Answer*), Request request) {
    return [=] {
        Answer* answer = nullptr;
        entry(&request, &answer);
        return std::shared_ptr<const void>(answer, release);
    };
}

inline const AnswerHeader& head(const void* record) {
    return *static_cast<const AnswerHeader*>(record);
}

class DirectOpTest : public transport_test::TransportTest {
  protected:
    // The stand-in remembers what a case made it do (a month's lottery drawn, a prize claimed
    // or given, a login), and its demo answers follow: each case gets a server of its own, so
    // that no case sees what another left. They share the suite's folder, where the first one
    // makes the certificates that the others load; the SMS codes a case had sent go with it.
    static void SetUpTestSuite() { folder_ = new testsupport::TempDir("direct-ops"); }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_->path() / "sms", ec);
        server_ = new testsupport::StandIn(folder_->path());
        ASSERT_TRUE(server_->start()) << server_->lastError();
        TransportTest::SetUp();
    }
    void TearDown() override {
        TransportTest::TearDown();
        delete server_;
        server_ = nullptr;
    }

    // The server answers the code with this body (status 200, no RspCode, whatever the
    // responder of the code would have said).
    void answerWith(const std::string& code, const std::string& body) {
        standin::Override o;
        o.rspCode = 0;
        o.body = body;
        server().setOverride(code, o);
    }
    // The server refuses the code with RspCode 1 and this MESSAGE_CODE.
    void refuseWith(const std::string& code, const std::string& messageCode) {
        standin::Override o;
        o.rspCode = 1;
        o.messageCode = messageCode;
        server().setOverride(code, o);
    }
    std::size_t requestCount() const { return server().received().size(); }
    // The last request the server received ("Code" header and body).
    standin::HttpRequest lastRequest() const {
        auto all = server().received();
        return all.empty() ? standin::HttpRequest{} : all.back();
    }
    // The SMS code the stand-in last "sent" to the number.
    std::string smsCode(const std::string& number) const {
        return transport_test::readFile(server().folder() / "sms" / (number + ".txt"));
    }

  private:
    static inline testsupport::TempDir* folder_ = nullptr;
};

}  // namespace direct_test
