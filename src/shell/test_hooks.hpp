// Hooks for the window tests, on only when the environment variable BL_TEST_HOOKS is "1":
// events are written to standard error as lines "bl-test: {JSON}" ({"event":"load-finished",
// "uri":...}, {"event":"served","uri":...} for each request of a page file, {"event":"call",
// "cmd":...,"ok":...,"reply":...}, {"event":"exit","code":0}), and every line read from standard
// input is run in the page as the body of an async function, its result written as {"event":"eval","id":N,"ok":true,"value":...} or with "error".
#pragma once

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

namespace bl::shell {

bool test_hooks_enabled();
void test_event(const nlohmann::json& event);
// Starts reading scripts from standard input for `view`.
void start_test_script_input(WebKitWebView* view);

}  // namespace bl::shell
