// Test entry shared by every test program: an offscreen QApplication, so widgets,
// timers and the dialog service work, then GoogleTest.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <cstring>

namespace {

// True when the embedded database engine was loaded into this process. The leak
// checker cannot walk the engine's worker threads (it crashes stopping them), so such
// processes skip the leak check; their own code is leak-checked by the other tests.
bool motorEmbarcadoCarregado()
{
    bool achou = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *dado) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "libEngine12")) {
                *static_cast<bool *>(dado) = true;
                return 1;
            }
            return 0;
        },
        &achou);
    return achou;
}

} // namespace
#endif

// Sanitizer defaults, read by the runtime before main; an environment variable of the
// same name still wins.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:detect_odr_violation=0";
}

extern "C" const char *__lsan_default_options()
{
    return "suppressions=" TROVEX_LSAN_SUPP ":print_suppressions=0";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

namespace {

// ctest runs each program as a few shares of its tests (GTEST_TOTAL_SHARDS and
// GTEST_SHARD_INDEX). A test that starts this program again, with a filter for the one
// test the child must run, means that test and not a share of it: once this process has
// picked its tests, its children no longer see the share.
class PartesSoNestePrograma : public ::testing::EmptyTestEventListener
{
    void OnTestProgramStart(const ::testing::UnitTest &) override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("TROVEX_SOURCE"))
        qputenv("TROVEX_SOURCE", TROVEX_SOURCE_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PartesSoNestePrograma);
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
#if defined(__SANITIZE_ADDRESS__)
    // Look for leaks now, while library threads (the embedded database engine's among
    // them) sit idle, instead of at exit, when they are being torn down under the leak
    // checker's feet; then leave without the exit handlers.
    if (!motorEmbarcadoCarregado() && __lsan_do_recoverable_leak_check() != 0 && rc == 0)
        rc = 23;
    std::fflush(nullptr);
    std::_Exit(rc);
#else
    return rc;
#endif
}
