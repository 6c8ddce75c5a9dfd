// Dispatcher benchmark: one page command from the call to its reply on the fake host, for a command
// without arguments, one with three arguments, a refused call and get_settings with its reply.
#include <benchmark/benchmark.h>

#include "../tests/support/shell_app.h"

namespace {

using namespace gyrolune;

app::CommandTable bench_table() {
    app::CommandTable table = shell::build_command_table(testing::no_services());
    table.add_sync(
        "probe_args",
        [](const app::CommandContext&, bool, const std::optional<std::string>&,
           const std::string& name) { return app::text_reply(name); },
        app::bool_arg("enabled"), app::optional_text_arg("replacing"), app::text_arg("name"));
    return table;
}

void run_call(benchmark::State& state, std::string_view name, const std::string& arguments) {
    testing::ShellApp shell(bench_table());
    for (auto _ : state) {
        auto reply = shell.host().invoke(platform::kMainWindow, name, arguments);
        benchmark::DoNotOptimize(reply->result());
    }
}

void BM_NoArguments(benchmark::State& state) {
    run_call(state, "update_supported", "{}");
}
void BM_ThreeArguments(benchmark::State& state) {
    run_call(state, "probe_args", R"({"enabled":true,"replacing":"custom-a1","name":"x"})");
}
void BM_RefusedArgument(benchmark::State& state) {
    run_call(state, "probe_args", R"({"enabled":"true","name":"x"})");
}
void BM_NotFound(benchmark::State& state) {
    run_call(state, "Update_supported", "{}");
}
void BM_GetSettings(benchmark::State& state) {
    run_call(state, "get_settings", "{}");
}

BENCHMARK(BM_NoArguments);
BENCHMARK(BM_ThreeArguments);
BENCHMARK(BM_RefusedArgument);
BENCHMARK(BM_NotFound);
BENCHMARK(BM_GetSettings);

}  // namespace
