/*
 * Checks how device values combine: caller overrides over settings over the real values, field by
 * field. The fixture silences the log and clears both override layers after each test, since they
 * live in globals that outlast it. The tests avoid fixed expectations for the host's own values,
 * apart from the environment, which is "device" when nothing overrides it.
 */
#include "engine/device.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/settings.h"

namespace lumo {
namespace {

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { setLogQuiet(true); }
    void TearDown() override {
        // Settings are emptied first because reset() reads them again; the other order would carry
        // this test's device section into the next.
        settings::set(Json::object());
        device::reset();
        setLogQuiet(false);
    }
};

TEST_F(DeviceTest, RunnerOverridesMakeAnAndroidDeviceInRussia) {
    device::init();
    EXPECT_FALSE(device::platform().empty());
    EXPECT_FALSE(device::platformName().empty());
    EXPECT_EQ(device::environment(), "device");

    device::Overrides o;
    o.platform = "android";
    o.locale = "ru_RU";
    device::setOverrides(o);
    EXPECT_EQ(device::platform(), "android");
    EXPECT_EQ(device::platformName(), "Android");
    EXPECT_TRUE(device::isAndroid());
    EXPECT_EQ(device::language(), "ru");
    EXPECT_EQ(device::country(), "RU");
    EXPECT_EQ(device::localeId(), "ru_RU");
    EXPECT_EQ(device::interfaceLanguage(), "ru");

    // Later overrides add to the earlier ones.
    device::Overrides ios;
    ios.platform = "ios";
    ios.platformVersion = "3.1.3";
    ios.interfaceLanguage = "fr-FR";
    device::setOverrides(ios);
    EXPECT_EQ(device::platformName(), "iPhone OS");
    EXPECT_EQ(device::platformVersion(), "3.1.3");
    EXPECT_EQ(device::interfaceLanguage(), "fr-FR");
    // The second call set no locale, so the country from the first must survive the merge.
    EXPECT_EQ(device::country(), "RU");
}

TEST_F(DeviceTest, LocaleFormsAndSettingsSection) {
    struct Case {
        const char* locale;
        const char *language, *country, *id;
    } cases[] = {{"ru_RU", "ru", "RU", "ru_RU"},
                 {"pt-BR", "pt", "BR", "pt_BR"},
                 {"fr_FR.UTF-8", "fr", "FR", "fr_FR"},
                 {"DE", "de", "", "de"},
                 {"", "", "", ""}};
    for (const auto& c : cases) {
        device::reset();
        device::Overrides o;
        // Through setOverrides() an empty locale is a set value and blanks language, country and
        // id; in the settings an empty text is skipped.
        o.locale = c.locale;
        device::setOverrides(o);
        EXPECT_EQ(device::language(), c.language) << c.locale;
        EXPECT_EQ(device::country(), c.country) << c.locale;
        EXPECT_EQ(device::localeId(), c.id) << c.locale;
    }

    // The settings file's section applies at init; empty texts keep the real values;
    // the runner's options go over it.
    device::reset();
    const std::string realVersion = device::platformVersion();
    settings::set({{"device",
                    {{"platform", "ios"},
                     {"locale", "es_ES"},
                     {"platformVersion", ""},
                     {"environment", "simulator"}}}});
    // settings::set() alone does not reach the device values: init() copies the section into the
    // override layer.
    device::init();
    EXPECT_EQ(device::platform(), "ios");
    EXPECT_EQ(device::language(), "es");
    EXPECT_EQ(device::platformVersion(), realVersion);
    EXPECT_EQ(device::environment(), "simulator");
    device::Overrides runner;
    runner.platform = "android";
    device::setOverrides(runner);
    EXPECT_EQ(device::platform(), "android");
    // Only the platform was replaced; the language still comes from the settings' "es_ES".
    EXPECT_EQ(device::language(), "es");
}

}  // namespace
}  // namespace lumo
