// The ads bridge against a real Java VM and host classes compiled by javac.
#include "TestJvm.h"
#include "base/Root.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#include <gtest/gtest.h>
#include <string>

using snugglevale::Root;

namespace {

// Log echo and trace capture are settings of the whole process, so TearDown puts back what SetUp
// changed. Without capture, traceText() would have nothing to search.
class RootJvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Trace::instance().setCapture(true);
    }
    void TearDown() override {
        engine::Trace::instance().setCapture(false);
        engine::Log::setEcho(true);
    }
    // The line break after each record keeps a searched fragment from matching across two of them.
    static std::string traceText() {
        std::string all;
        for (const auto& line : engine::Trace::instance().captured())
            all += line + "\n";
        return all;
    }
};

} // namespace

TEST_F(RootJvmTest, CallsTheHostsStaticMethodsWithTheirKinds) {
    Root root("snuggle/test/GoodHost", testVm());
    root.loadAds(2);
    root.showAds(1);
    root.hideAds(1);
    EXPECT_EQ(hostCalls("snuggle/test/GoodHost"), "getUniqueID;loadAd(2);showAd(1);hideAd(1);");
    EXPECT_EQ(root.deviceIdentifier(), "device-42");
    const std::string trace = traceText();
    EXPECT_NE(trace.find(R"("kind":"ads","method":"loadAd","adKind":2)"), std::string::npos)
        << trace;
    // The identifier is personal data: never in the log or the trace.
    EXPECT_EQ(trace.find("device-42"), std::string::npos);
}

TEST_F(RootJvmTest, HostWithoutAMethodOrWithAnotherSignatureIsLeftAlone) {
    // Methods are looked up one by one: this host lacks a usable getUniqueID and showAd, yet
    // loadAd and hideAd still reach it. The identifier then falls back to the fixed 1234567890.
    Root root("snuggle/test/BareHost", testVm());
    EXPECT_EQ(root.deviceIdentifier(), "1234567890");
    root.loadAds(1);
    root.showAds(1); // the host's showAd takes a long: not ours
    root.hideAds(1);
    EXPECT_EQ(hostCalls("snuggle/test/BareHost"), "loadAd(1);hideAd(1);");
    // A failed JNI lookup leaves an exception pending; Root has to clear it, or the next JNI call
    // on this thread would be invalid.
    EXPECT_FALSE(testEnv()->ExceptionCheck());
}

TEST_F(RootJvmTest, ThrowingHostDoesNotTakeTheGameDown) {
    Root root("snuggle/test/ThrowingHost", testVm());
    EXPECT_EQ(root.deviceIdentifier(), "1234567890");
    root.loadAds(2);
    root.showAds(2);
    root.hideAds(1);
    EXPECT_FALSE(testEnv()->ExceptionCheck());
    // The count matches getUniqueID plus the three advertisement calls, so one throw does not keep
    // Root from calling again.
    EXPECT_EQ(hostCalls("snuggle/test/ThrowingHost"), "4");
}

TEST_F(RootJvmTest, MissingHostClassAndNoVmOnlyTrace) {
    Root missing("snuggle/test/NoSuchHost", testVm());
    missing.loadAds(2);
    EXPECT_FALSE(testEnv()->ExceptionCheck());
    // This class does exist, so the fallback identifier below comes from the null VM alone. The
    // call is still traced.
    Root desktop("snuggle/test/GoodHost", nullptr);
    desktop.showAds(2);
    EXPECT_EQ(desktop.deviceIdentifier(), "1234567890");
    EXPECT_NE(traceText().find(R"("method":"showAd","adKind":2)"), std::string::npos);
}
