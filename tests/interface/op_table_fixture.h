// Fixture of the table-family operation suites: the transport suites' stand-in server and fresh
// folders, plus what the server received and what lies in the cache root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interface/iface.h"
#include "tests/interface/table_test_support.h"
#include "tests/interface/transport_fixture.h"

namespace table_test {

class TableOperationTest : public transport_test::TransportTest {
  protected:
    // The number of business requests the server received since the test began.
    std::size_t sent() const { return server().received().size(); }
    // The body of the last request the server received ("" when none came).
    std::string lastBody() const {
        auto received = server().received();
        return received.empty() ? std::string() : received.back().body;
    }
    std::string lastCode() const {
        auto received = server().received();
        return received.empty() ? std::string() : received.back().header("Code");
    }
    // A file of the answer cache as it is on disk, once the file writer wrote what waits.
    std::filesystem::path cacheFile(const std::string& relative) const {
        core::FileWriter::shared().flush();
        return std::filesystem::path(cacheRoot()) / relative;
    }
    bool cached(const std::string& relative) const {
        return std::filesystem::exists(cacheFile(relative));
    }
    void answerWith(const std::string& code, const std::string& body) {
        standin::Override o;
        o.body = body;
        server().setOverride(code, o);
    }
};

// Runs an entry function and hands the answer to a check, then releases it with the free
// function.
template <typename Request, typename Answer, typename Check>
void call(void (*entry)(const Request*, Answer**), void (*release)(Answer*), const Request& request,
          Check check) {
    Answer* answer = nullptr;
    entry(&request, &answer);
    ASSERT_NE(answer, nullptr);
    check(*answer);
    release(answer);
}

inline AnswerHeader& head(AnswerHeader& h) { return h; }
template <typename Answer>
AnswerHeader& head(Answer& a) {
    return a.header;
}

}  // namespace table_test
