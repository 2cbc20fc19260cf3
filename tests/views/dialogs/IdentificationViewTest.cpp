// Who may be asked what a track is: the window that says so, and the question that comes first.
#include "views/dialogs/IdentificationView.h"
#include "identify/recognition/RecognitionSettings.h"
#include "platform/desktop/Panel.h"
#include "platform/run/UserDefaults.h"
#include "views/dialogs/IdentificationConsent.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct Window {
    IdentificationView view{/*parent=*/nullptr};

    Window() { view.setAttribute(Qt::WA_DeleteOnClose, false); }
    template <class Widget, class Text>
    Widget *find(Text text, const QString &wanted) {
        for (Widget *widget : view.findChildren<Widget *>())
            if ((widget->*text)().startsWith(wanted))
                return widget;
        throw std::runtime_error("no " + wanted.toStdString());
    }
    QCheckBox &box(const QString &title) { return *find<QCheckBox>(&QCheckBox::text, title); }
    QLineEdit &field(const QString &title) { return *find<QLineEdit>(&QWidget::accessibleName, title); }
    QPushButton &button(const QString &title) { return *find<QPushButton>(&QPushButton::text, title); }
};

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

} // namespace

TEST(IdentificationView, WhatIsSavedCountsForEverybodyAndWhatIsCancelledForNobody) {
    Window first;
    EXPECT_TRUE(first.box("The player").isChecked() && first.box("The library").isChecked());
    EXPECT_FALSE(first.box("AcoustID").isChecked());
    first.box("The player").click();
    first.button("Cancel").click();
    EXPECT_FALSE(defaults().contains(kIdentifyFromPlayers));

    Window second;
    int changes = 0;
    QObject::connect(&second.view, &IdentificationView::settingsDidChange, [&] { ++changes; });
    second.box("The player").click();
    second.button("Save").click();
    EXPECT_FALSE(defaults().contains(kIdentifyOnline)) << "is still to be asked";
    second.box("AcoustID").click();
    second.field("Application key").setText(" key ");
    second.field("MusicBrainz").setText("http://mirror.local:5000/mb/");
    second.button("Save").click();
    EXPECT_EQ(changes, 2);
    const RecognitionSettings settings = RecognitionSettings::current();
    EXPECT_TRUE(!settings.fromPlayers && settings.fromLibrary && settings.online);
    EXPECT_EQ(settings.acoustIDKey, "key");
    EXPECT_EQ(settings.musicBrainzAddress, "http://mirror.local:5000/mb");
    EXPECT_EQ(settings.acoustIDAddress, kAcoustIDDefaultAddress);

    RecognitionSettings::setRefusedKey("key");
    Window third;
    third.view.show();
    EXPECT_TRUE(third.find<QLabel>(&QLabel::text, "AcoustID does not know this key")->isVisible());
    EXPECT_TRUE(third.field("MusicBrainz").isVisible()) << "it differs from the usual one";
    third.button("Reset").click();
    third.button("Save").click();
    EXPECT_FALSE(RecognitionSettings::current().online);
    EXPECT_TRUE(defaults().contains(kIdentifyOnline)) << "revoked, not forgotten";
    EXPECT_FALSE(defaults().contains(kMusicBrainzAddress) || defaults().contains(kAcoustIDKey));
}

TEST(IdentificationView, TakesAddressesOfServersOnly) {
    Window window;
    for (const auto &[address, isTaken] : {
             std::pair{"https://musicbrainz.org", true},
             {"http://127.0.0.1:8080/", true},
             {"http://[::1]:80/a", true},
             {"  ", true},
             {"musicbrainz.org", false},
             {"ftp://musicbrainz.org", false},
             {"file:///etc/passwd", false},
             {"https://", false},
             {"https://me:secret@host", false},
             {"https://host/?a=b", false},
             {"https://host name/", false},
         }) {
        window.field("Cover Art").setText(address);
        EXPECT_EQ(window.button("Save").isEnabled(), isTaken) << address;
    }
}

TEST(askForConsentOnce, AsksOnceAndOnlyWhereThereIsAKey) {
    int questions = 0;
    int answer = 1;
    setPanelAnswerer([&](const Panel &panel) {
        ++questions;
        EXPECT_TRUE(panel.text.contains("Sound never leaves this computer"));
        EXPECT_FALSE(askForConsentOnce()) << "while it is asked";
        return PanelAnswer{.button = answer, .suppressed = false};
    });
    if (RecognitionSettings::ofUserDefaults().acoustIDKey.isEmpty()) {
        EXPECT_FALSE(askForConsentOnce());
        EXPECT_EQ(questions, 0);
    }
    defaults().setObject("key", kAcoustIDKey);
    EXPECT_FALSE(askForConsentOnce());
    EXPECT_FALSE(askForConsentOnce());
    EXPECT_EQ(questions, 1);
    defaults().removeObjectForKey(kIdentifyOnline);
    answer = 0;
    EXPECT_TRUE(askForConsentOnce());
    EXPECT_TRUE(RecognitionSettings::current().online);
}
