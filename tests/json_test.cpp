// The tests read the trace with a parser that refuses what is not JSON, so a
// trace writer that wrote such a line would fail every test that reads it.
#include <gtest/gtest.h>

#include "json.h"

namespace {

TEST(TraceJson, WhatIsNotJsonIsRefusedAndJsonIsRead) {
  for (const char* bad : {"{\"s\":\"a\tb\"}", "{\"n\":1-2}", "{\"s\":\"\\q\"}", "{\"n\":01}", "{\"n\":1,}",
                          "{\"s\":\"\\u12\"}", "{\"n\":1} x", "{'s':1}", "{\"n\":.5}", "{\"n\":NaN}", ""}) {
    EXPECT_THROW(testing_json::parse(bad), std::runtime_error) << bad;
  }
  const testing_json::Value v =
      testing_json::parse("{\"ev\":\"screen\",\"t\":-1.5e2,\"rows\":[\"\\u00e9\\t\",true,null],\"n\":0}");
  EXPECT_EQ(v["ev"].str(), "screen");
  EXPECT_EQ(v["t"].number(), -150);
  EXPECT_EQ(v["rows"][0].str(), "\xC3\xA9\t");
  EXPECT_TRUE(v["rows"][1].boolean());
  EXPECT_EQ(v["n"].number(), 0);
}

}  // namespace
