// A real server over each store, loaded with the demo data on a fixed date, so that tests do not depend
// on the day they run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "protocol/names.h"

namespace tolvane::test {

inline constexpr const char* kToday = "15/06/2030";  // the servers' date in these tests
inline constexpr const char* kYesterday = "14/06/2030";
inline constexpr const char* kTomorrow = "16/06/2030";
inline constexpr const char* kNextWeek = "22/06/2030";  // a protest day of the demo, but too far away
inline constexpr const char* kSimulated = "14/09/2021";

namespace field = protocol::field;

class ServerTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres && PostgresUrl().empty())
            GTEST_SKIP()
                << "TOLVANE_TEST_PG_URL is not set; script/with-postgres runs these tests on PostgreSQL";
        store_ = std::make_unique<TestStore>(GetParam());
        Admin(*store_, {"--today", kToday, "demo"});
        if (exactSmallCounts_) Admin(*store_, {"set", "small_count_threshold", "1"});
    }

    void Start(std::vector<std::string> extra = {}) {
        extra.push_back("--today");
        extra.push_back(kToday);
        server_ = std::make_unique<StoreServer>(*store_, extra);
    }
    int port() const { return server_->port(); }

    std::string Call(const std::string& script, const Fields& fields) {
        auto r = Post(port(), "/tolvane/" + script, fields);
        EXPECT_EQ(r.status, 200) << script << ": " << r.body;
        return r.body;
    }
    std::string Register(const std::string& user, const std::string& country = "France") {
        return Call(protocol::kRegister, {{field::kUser, user}, {field::kCountry, country}});
    }
    std::string Confirm(const std::string& user, const std::string& country, const std::string& city,
                        const std::string& day = kToday) {
        return Call(
            protocol::kParticipate,
            {{field::kUser, user}, {field::kCountry, country}, {field::kCity, city}, {field::kDate, day}});
    }
    std::string Count(const std::string& country, const std::string& city, const std::string& day = kToday) {
        return Call(protocol::kCount,
                    {{field::kCountry, country}, {field::kCity, city}, {field::kDate, day}});
    }
    std::string Detail(const std::string& country, const std::string& day = kToday) {
        return Call(protocol::kDetail, {{field::kCountry, country}, {field::kDate, day}});
    }

    std::unique_ptr<TestStore> store_;
    std::unique_ptr<StoreServer> server_;
    // Most suites count single participations, so they publish every figure whole; the suites of the
    // published pages keep the default threshold of small counts.
    bool exactSmallCounts_ = true;
};

inline std::string StoreParamName(const ::testing::TestParamInfo<StoreKind>& info) {
    return StoreName(info.param);
}

#define TOLVANE_ON_BOTH_STORES(Fixture)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Store, Fixture, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), \
                             StoreParamName)

}  // namespace tolvane::test
