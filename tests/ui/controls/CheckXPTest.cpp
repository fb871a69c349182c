// The CheckXP check box under simulated mouse input, with a fake pointer standing in for the
// screen and direct calls to tick() standing in for the 10 ms clock.

#include "ui/controls/CheckXP.h"
#include "ui/controls/PointerProbe.h"
#include "ui/controls/PropertyStore.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers every pointer query with whatever the test put in `under`.
class FakePointer : public PointerProbe {
 public:
  QPoint position() const override { return {}; }
  QWidget* widgetAt(QPoint) const override { return under; }
  // Returned by every widgetAt call. Tests set it to a child, to the window, or to null to stand
  // for a pointer outside the application.
  QWidget* under = nullptr;
};

// A window holding one new control, shown and laid out, with its children at hand. The fake
// pointer is owned by the control and stays valid as long as the Host.
struct Host {
  // The fake probe is handed over before run mode is set and before initNew, so the control is
  // already using the fake when the test starts ticking or asking about the timer.
  explicit Host(int value = 0, bool runMode = true) {
    box = new CheckXP(&window);
    box->setObjectName(u"chkTeste"_s);
    auto probe = std::make_unique<FakePointer>();
    // The raw pointer is taken before ownership moves into the control. The control belongs to the
    // window, so the pointer lives as long as the Host.
    pointer = probe.get();
    box->setPointerProbe(std::move(probe));
    box->setRunMode(runMode);
    box->initNew();
    box->setValue(value);
    // At 21 pixels high the picture sits 4 pixels down, as in the "21 high" row of
    // layoutAfterResize.
    box->setGeometry(10, 10, 120, 21);
    window.resize(200, 60);
    window.show();
    // The children are looked up by object name, so the tests depend on initNew creating Picture1,
    // Check1 and Timer1 under these names.
    picture = box->findChild<QLabel*>(u"Picture1"_s);
    check = box->findChild<QCheckBox*>(u"Check1"_s);
    timer = box->findChild<QTimer*>(u"Timer1"_s);
  }

  // Any name other than "Picture1" returns the caption check box.
  QWidget* child(const QString& name) const {
    return name == u"Picture1"_s ? static_cast<QWidget*>(picture) : check;
  }
  // The caption colour is read from the check box palette's WindowText role, which the colour
  // setters are expected to change.
  QColor captionColor() const { return check->palette().color(QPalette::WindowText); }

  QWidget window;
  CheckXP* box = nullptr;
  FakePointer* pointer = nullptr;
  QLabel* picture = nullptr;
  QCheckBox* check = nullptr;
  QTimer* timer = nullptr;
};

// Writes down each event with its button and the value the handler sees. Reading Value in a
// handler has an effect of its own (it shows the resting picture), so tests that look at the
// picture after a release do not attach one.
struct EventLog {
  // MouseDown passes its arguments by reference, so it is connected directly and the handler runs
  // inside the emit. Click and DblClick come from the same thread, so they also run at once.
  explicit EventLog(CheckXP* box) {
    QObject::connect(
        box, &CheckXP::MouseDown, box,
        [this, box](short& Button, short&, float&, float&) {
          // Button is logged as its number: 1 for left, 2 for right and 4 for middle, as the rows
          // of pressAndRelease expect.
          lines << u"MouseDown %1 sees %2"_s.arg(Button).arg(box->Value());
        },
        Qt::DirectConnection);
    QObject::connect(box, &CheckXP::Click, box,
                     [this, box] { lines << u"Click sees %1"_s.arg(box->Value()); });
    QObject::connect(box, &CheckXP::DblClick, box,
                     [this, box] { lines << u"DblClick sees %1"_s.arg(box->Value()); });
  }
  QStringList lines;
};

}  // namespace

class TestCheckXP : public QObject {
  Q_OBJECT

 private slots:
  void pressAndRelease_data();
  void pressAndRelease();
  void mouseDownHandlerCanChangeTheButton();
  void pressPassesThePressedChildsCoordinates_data();
  void pressPassesThePressedChildsCoordinates();
  void doubleClick_data();
  void doubleClick();
  void disabledControlIgnoresInput();
  void enablingAndDisablingSwapPictures_data();
  void enablingAndDisablingSwapPictures();
  void timerRunsOnlyInRunModeWhileEnabled_data();
  void timerRunsOnlyInRunModeWhileEnabled();
  void timerPollsOnlyWhileThePointerMayBeOver_data();
  void timerPollsOnlyWhileThePointerMayBeOver();
  void tickFollowsThePointer_data();
  void tickFollowsThePointer();
  void readingValueShowsTheRestingPictureUntilTheNextTick();
  void layoutAfterResize_data();
  void layoutAfterResize();
  void captionColourFollowsForeColorDisabledColorAndEnabled();
  void settersNotifyTheHost();
  void everyPictureIsThereAndDistinct();
  void storeLeavesOutDefaults();
  void propertiesSurviveWriteAndRead_data();
  void propertiesSurviveWriteAndRead();
};

// A left or middle press moves the value 0 → 1 → 0 and 2 → 0, and shows the matching Pushed
// picture while the button is down. A right press only raises MouseDown and leaves the timer
// running. A value outside 0 to 2 is never changed.
void TestCheckXP::pressAndRelease_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<QString>("child");
  QTest::addColumn<QString>("pictureAfterPress");
  QTest::addColumn<int>("valueAfter");
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<bool>("timerWhilePressed");

  QTest::newRow("unchecked, left, on the picture")
      << 0 << Qt::LeftButton << u"Picture1"_s << u"PushedNoValue"_s << 1
      << QStringList{u"MouseDown 1 sees 0"_s, u"Click sees 1"_s} << false;
  QTest::newRow("checked, left, on the caption")
      << 1 << Qt::LeftButton << u"Check1"_s << u"PushedChecked"_s << 0
      << QStringList{u"MouseDown 1 sees 1"_s, u"Click sees 0"_s} << false;
  QTest::newRow("greyed turns unchecked")
      << 2 << Qt::LeftButton << u"Picture1"_s << u"PushedGreyed"_s << 0
      << QStringList{u"MouseDown 1 sees 2"_s, u"Click sees 0"_s} << false;
  QTest::newRow("middle acts like left")
      << 0 << Qt::MiddleButton << u"Check1"_s << u"PushedNoValue"_s << 1
      << QStringList{u"MouseDown 4 sees 0"_s, u"Click sees 1"_s} << false;
  QTest::newRow("right raises MouseDown only")
      << 1 << Qt::RightButton << u"Picture1"_s << u"IdleChecked"_s << 1
      << QStringList{u"MouseDown 2 sees 1"_s} << true;
  QTest::newRow("out of range keeps value and picture")
      << 5 << Qt::LeftButton << u"Picture1"_s << u"IdleNoValue"_s << 5
      << QStringList{u"MouseDown 1 sees 5"_s, u"Click sees 5"_s} << false;
}

// While the button is held, the timer is stopped for every button except right. After the release
// it runs again, and Click sees the new value.
void TestCheckXP::pressAndRelease() {
  QFETCH(int, start);
  QFETCH(Qt::MouseButton, button);
  QFETCH(QString, child);
  QFETCH(QString, pictureAfterPress);
  QFETCH(int, valueAfter);
  QFETCH(QStringList, events);
  QFETCH(bool, timerWhilePressed);

  Host host(start);
  EventLog log(host.box);
  QVERIFY(host.timer->isActive());

  QTest::mousePress(host.child(child), button);
  QCOMPARE(host.box->pictureName(), pictureAfterPress);
  QCOMPARE(host.timer->isActive(), timerWhilePressed);

  QTest::mouseRelease(host.child(child), button);
  QCOMPARE(log.lines, events);
  QVERIFY(host.timer->isActive());
  QCOMPARE(host.box->Value(), valueAfter);
}

// The handler rewrites a left press into 2 (right). From then on the control treats it as a right
// press: the idle picture stays, the timer keeps running and the value stays 0.
void TestCheckXP::mouseDownHandlerCanChangeTheButton() {
  Host host(0);
  connect(
      host.box, &CheckXP::MouseDown, host.box,
      [](short& Button, short&, float&, float&) { Button = 2; }, Qt::DirectConnection);

  QTest::mousePress(host.picture, Qt::LeftButton);

  QCOMPARE(host.box->pictureName(), u"IdleNoValue"_s);
  QVERIFY(host.timer->isActive());
  QCOMPARE(host.box->Value(), 0);
}

// X and Y are the pressed child's pixel position times 15. For example, (5, 6) gives 75, 90 and
// (40, 7) gives 600, 105. In Shift, shift is 1, ctrl 2 and alt 4, so shift plus ctrl gives 3.
void TestCheckXP::pressPassesThePressedChildsCoordinates_data() {
  QTest::addColumn<QString>("child");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<float>("x");
  QTest::addColumn<float>("y");
  QTest::addColumn<short>("shift");

  QTest::newRow("picture") << u"Picture1"_s << QPoint(5, 6) << Qt::KeyboardModifiers() << 75.0f
                           << 90.0f << short{0};
  // Check1 starts two pixels left of the control; its own coordinates are passed, not the
  // control's.
  QTest::newRow("caption") << u"Check1"_s << QPoint(40, 7) << Qt::KeyboardModifiers() << 600.0f
                           << 105.0f << short{0};
  QTest::newRow("shift and ctrl") << u"Check1"_s << QPoint(1, 1)
                                  << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
                                  << 15.0f << 15.0f << short{3};
  QTest::newRow("alt") << u"Picture1"_s << QPoint(12, 0) << Qt::KeyboardModifiers(Qt::AltModifier)
                       << 180.0f << 0.0f << short{4};
}

void TestCheckXP::pressPassesThePressedChildsCoordinates() {
  QFETCH(QString, child);
  QFETCH(QPoint, at);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(float, x);
  QFETCH(float, y);
  QFETCH(short, shift);

  Host host;
  // Starting at -1 makes the comparisons fail if MouseDown never fires.
  short seenShift = -1;
  float seenX = -1, seenY = -1;
  connect(
      host.box, &CheckXP::MouseDown, host.box,
      [&](short&, short& Shift, float& X, float& Y) {
        seenShift = Shift;
        seenX = X;
        seenY = Y;
      },
      Qt::DirectConnection);

  QTest::mousePress(host.child(child), Qt::LeftButton, modifiers, at);

  QCOMPARE(seenX, x);
  QCOMPARE(seenY, y);
  QCOMPARE(seenShift, shift);
}

void TestCheckXP::doubleClick_data() {
  QTest::addColumn<QString>("child");
  QTest::addColumn<QStringList>("events");

  // The second press of a double click is a double click on the picture, and one more
  // press on the caption, which has no double click of its own.
  QTest::newRow("picture") << u"Picture1"_s
                           << QStringList{u"MouseDown 1 sees 0"_s, u"Click sees 1"_s,
                                          u"DblClick sees 1"_s, u"Click sees 1"_s};
  // On the caption, the double-click press counts as an ordinary press, so the value toggles back
  // from 1 to 0.
  QTest::newRow("caption") << u"Check1"_s
                           << QStringList{u"MouseDown 1 sees 0"_s, u"Click sees 1"_s,
                                          u"MouseDown 1 sees 1"_s, u"Click sees 0"_s};
}

// On the picture, the double click raises DblClick and another Click but leaves the value at 1.
void TestCheckXP::doubleClick() {
  QFETCH(QString, child);
  QFETCH(QStringList, events);

  Host host(0);
  EventLog log(host.box);
  QWidget* target = host.child(child);

  // What a widget receives for a double click: press, release, double click, release.
  QTest::mousePress(target, Qt::LeftButton);
  QTest::mouseRelease(target, Qt::LeftButton);
  QTest::mouseDClick(target, Qt::LeftButton);
  QTest::mouseRelease(target, Qt::LeftButton);

  QCOMPARE(log.lines, events);
}

// Once disabled, the control raises no events for any button, press, release or double click on
// either child. It keeps the CheckedDisabled picture, its stopped timer and its value.
void TestCheckXP::disabledControlIgnoresInput() {
  Host host(1);
  EventLog log(host.box);
  host.box->setEnabled(false);

  for (QWidget* target : {static_cast<QWidget*>(host.picture), static_cast<QWidget*>(host.check)}) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      QTest::mousePress(target, button);
      QTest::mouseRelease(target, button);
      QTest::mouseDClick(target, button);
      QTest::mouseRelease(target, button);
    }
  }

  QCOMPARE(log.lines, QStringList());
  QCOMPARE(host.box->pictureName(), u"CheckedDisabled"_s);
  QVERIFY(!host.timer->isActive());
  QCOMPARE(host.box->Value(), 1);
  // The caption's own check state is never touched either.
  QCOMPARE(host.check->checkState(), Qt::Unchecked);
}

// Each value has its own disabled picture and its own resting (Idle) picture.
void TestCheckXP::enablingAndDisablingSwapPictures_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("disabled");
  QTest::addColumn<QString>("resting");

  QTest::newRow("unchecked") << 0 << u"DisabledNoValue"_s << u"IdleNoValue"_s;
  QTest::newRow("checked") << 1 << u"CheckedDisabled"_s << u"IdleChecked"_s;
  QTest::newRow("greyed") << 2 << u"DisabledGrey"_s << u"IdleGreyed"_s;
}

void TestCheckXP::enablingAndDisablingSwapPictures() {
  QFETCH(int, value);
  QFETCH(QString, disabled);
  QFETCH(QString, resting);

  Host host(value);
  // Putting the control into its mouseover picture first shows that re-enabling goes back to the
  // resting picture and not the mouseover one.
  host.pointer->under = host.picture;
  host.box->tick();

  host.box->setEnabled(false);
  QCOMPARE(host.box->pictureName(), disabled);
  QVERIFY(!host.timer->isActive());
  // Setting the value again while disabled keeps the disabled picture.
  host.box->setValue(value);
  QCOMPARE(host.box->pictureName(), disabled);

  // Resting even with the pointer over the control, until the next tick.
  host.box->setEnabled(true);
  QCOMPARE(host.box->pictureName(), resting);
  QVERIFY(host.timer->isActive());
}

void TestCheckXP::timerRunsOnlyInRunModeWhileEnabled_data() {
  QTest::addColumn<bool>("runMode");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("runs");

  QTest::newRow("running, enabled") << true << true << true;
  QTest::newRow("running, disabled") << true << false << false;
  QTest::newRow("designing, enabled") << false << true << false;
}

// The enabled state is changed while the control is hidden, so the timer state checked after
// show() comes from run mode and enabled together.
void TestCheckXP::timerRunsOnlyInRunModeWhileEnabled() {
  QFETCH(bool, runMode);
  QFETCH(bool, enabled);
  QFETCH(bool, runs);

  Host host(0, runMode);
  host.box->hide();
  host.box->setEnabled(enabled);
  host.box->show();
  QCOMPARE(host.timer->isActive(), runs);

  // A full click must leave the timer as it was: running in run mode, stopped while designing.
  if (enabled) {
    QTest::mouseClick(host.picture, Qt::LeftButton);
    QCOMPARE(host.timer->isActive(), runs);
  }
}

void TestCheckXP::timerPollsOnlyWhileThePointerMayBeOver_data() {
  QTest::addColumn<bool>("runMode");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("pressed");
  QTest::addColumn<QString>("entered");
  QTest::addColumn<bool>("runs");

  QTest::newRow("enters the control") << true << true << false << u"control"_s << true;
  QTest::newRow("enters the picture") << true << true << false << u"Picture1"_s << true;
  QTest::newRow("enters the caption") << true << true << false << u"Check1"_s << true;
  QTest::newRow("disabled") << true << false << false << u"control"_s << false;
  QTest::newRow("designing") << false << true << false << u"control"_s << false;
  // Back in with the button still down: the pressed picture stays until the release.
  QTest::newRow("back in while pressed") << true << true << true << u"Picture1"_s << false;
}

// The starting value is 1, so every expected picture is a Checked one.
void TestCheckXP::timerPollsOnlyWhileThePointerMayBeOver() {
  QFETCH(bool, runMode);
  QFETCH(bool, enabled);
  QFETCH(bool, pressed);
  QFETCH(QString, entered);
  QFETCH(bool, runs);

  Host host(1, runMode);
  host.box->setEnabled(enabled);
  // Shown away from the pointer: the first tick finds it gone and stops.
  host.box->tick();
  QVERIFY(!host.timer->isActive());
  QCOMPARE(host.box->pictureName(), enabled ? u"IdleChecked"_s : u"CheckedDisabled"_s);
  if (pressed) QTest::mousePress(host.picture, Qt::LeftButton);

  QWidget* target = entered == u"control"_s ? host.box : host.child(entered);
  // Entering the control itself puts the pointer over the caption, because widgetAt reports the
  // topmost child and not the control.
  host.pointer->under = target == host.box ? host.check : target;
  // The enter event carries the same point for its local, scene and global positions.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(target, &enter);
  QCOMPARE(host.timer->isActive(), runs);

  if (pressed) {
    QTest::mouseRelease(host.picture, Qt::LeftButton);
    // The release restarts the timer, even though the enter event during the press did not.
    QVERIFY(host.timer->isActive());
  }
  // Rows where entering did not start the timer have nothing more to check.
  if (!host.timer->isActive()) return;
  // Polls while over, and stops once the pointer has gone.
  host.box->tick();
  QVERIFY(host.timer->isActive());
  QVERIFY(host.box->pictureName().startsWith(u"Mouseover"_s));
  // The bare window is outside the control, so the next tick finds the pointer gone.
  host.pointer->under = &host.window;
  host.box->tick();
  QVERIFY(!host.timer->isActive());
  QVERIFY(host.box->pictureName().startsWith(u"Idle"_s));
}

void TestCheckXP::tickFollowsThePointer_data() {
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QString>("under");
  QTest::addColumn<QString>("picture");

  QTest::newRow("over the picture") << true << u"Picture1"_s << u"MouseoverChecked"_s;
  QTest::newRow("over the caption") << true << u"Check1"_s << u"MouseoverChecked"_s;
  QTest::newRow("over the window") << true << u"window"_s << u"IdleChecked"_s;
  QTest::newRow("outside the application") << true << QString() << u"IdleChecked"_s;
  QTest::newRow("disabled, over the picture") << false << u"Picture1"_s << u"CheckedDisabled"_s;
}

// The click moves the value from 0 to 1. After a tick the picture is a Checked one, or
// CheckedDisabled when disabled.
void TestCheckXP::tickFollowsThePointer() {
  QFETCH(bool, enabled);
  QFETCH(QString, under);
  QFETCH(QString, picture);

  Host host(0);
  QTest::mouseClick(host.picture, Qt::LeftButton);
  // The pressed picture of the old value stays until a tick.
  QCOMPARE(host.box->pictureName(), u"PushedNoValue"_s);

  host.box->setEnabled(enabled);
  // "window" is the bare window, an empty name is no widget at all, and any other name is that
  // child.
  host.pointer->under = under == u"window"_s ? &host.window
                        : under.isEmpty()    ? nullptr
                                             : host.child(under);
  host.box->tick();
  QCOMPARE(host.box->pictureName(), picture);
}

// Value 2 is greyed. Reading Value() replaces the mouseover picture with IdleGreyed, and the next
// tick, with the pointer still over the caption, brings the mouseover picture back.
void TestCheckXP::readingValueShowsTheRestingPictureUntilTheNextTick() {
  Host host(2);
  host.pointer->under = host.check;
  host.box->tick();
  QCOMPARE(host.box->pictureName(), u"MouseoverGreyed"_s);

  QCOMPARE(host.box->Value(), 2);
  QCOMPARE(host.box->pictureName(), u"IdleGreyed"_s);

  host.box->tick();
  QCOMPARE(host.box->pictureName(), u"MouseoverGreyed"_s);
}

void TestCheckXP::layoutAfterResize_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("pictureTop");

  // The picture's top is H * 15 / 2 - 195 / 2 twips: a whole pixel for odd heights, half
  // a pixel more for even ones, which rounds away from zero.
  QTest::newRow("as high as the picture") << QSize(100, 13) << 0;
  // 21 × 15 / 2 - 97.5 = 157.5 - 97.5 = 60 twips, which is 4 pixels.
  QTest::newRow("21 high") << QSize(120, 21) << 4;
  QTest::newRow("41 high, narrow") << QSize(30, 41) << 14;
  // 7 × 15 / 2 - 97.5 = -45 twips, which is -3 pixels.
  QTest::newRow("lower than the picture") << QSize(80, 7) << -3;
  QTest::newRow("18 high, 2.5 pixels") << QSize(100, 18) << 3;
  // 8 × 15 / 2 - 97.5 = -37.5 twips, which is -2.5 pixels and rounds away from zero to -3.
  QTest::newRow("8 high, -2.5 pixels") << QSize(100, 8) << -3;
}

void TestCheckXP::layoutAfterResize() {
  QFETCH(QSize, size);
  QFETCH(int, pictureTop);

  Host host;
  host.box->resize(size);

  // Check1 reaches from 30 twips (2 pixels) left of the control to its right edge.
  QCOMPARE(host.check->geometry(), QRect(-2, 0, size.width() + 2, size.height()));
  // The picture is always 13 × 13 at the left edge; only its top changes with the height.
  QCOMPARE(host.picture->geometry(), QRect(0, pictureTop, 13, 13));
}

void TestCheckXP::captionColourFollowsForeColorDisabledColorAndEnabled() {
  Host host;
  const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), grey(128, 128, 128);

  host.box->setForeColor(0x0000FF);  // 0x00BBGGRR: red
  QCOMPARE(host.captionColor(), red);
  // While the control is enabled, a new DisabledColor leaves the caption red.
  host.box->setDisabledColor(0x00FF00);
  QCOMPARE(host.captionColor(), red);

  host.box->setEnabled(false);
  QCOMPARE(host.captionColor(), green);
  // A new ForeColor repaints the caption at once, even while the control is disabled.
  host.box->setForeColor(0xFF0000);
  QCOMPARE(host.captionColor(), blue);
  // A new DisabledColor does not repaint a disabled caption. The resize below applies it, and the
  // caption turns grey.
  host.box->setDisabledColor(0x808080);
  QCOMPARE(host.captionColor(), blue);

  host.box->resize(130, 21);
  QCOMPARE(host.captionColor(), grey);
  host.box->setEnabled(true);
  QCOMPARE(host.captionColor(), blue);
}

// setValue, setEnabled and setFont send no propertyChanged. Caption and the three colour setters
// each send one, with the property name as the first argument.
void TestCheckXP::settersNotifyTheHost() {
  Host host;
  QSignalSpy notices(host.box, &CheckXP::propertyChanged);

  host.box->setValue(1);
  host.box->setEnabled(false);
  host.box->setFont(QFont(host.box->Font().family(), 20));
  QCOMPARE(notices.count(), 0);

  host.box->setCaption(u"Zerar"_s);
  host.box->setForeColor(0x112233);
  host.box->setBackColor(0x445566);
  host.box->setDisabledColor(0x778899);
  QStringList names;
  for (const QList<QVariant>& notice : notices) names << notice.at(0).toString();
  QCOMPARE(names, (QStringList{u"Caption"_s, u"ForeColor"_s, u"BackColor"_s, u"DisabledColor"_s}));

  QCOMPARE(host.box->BackColor(), 0x445566u);
  // 0x445566 in 0x00BBGGRR order is red 0x66, green 0x55 and blue 0x44.
  QCOMPARE(host.box->palette().color(QPalette::Window), QColor(0x66, 0x55, 0x44));
}

// There are twelve picture names, four states for each of three values. Each must load as a 13 ×
// 13 image, no two may be alike, and an unknown name gives a null pixmap.
void TestCheckXP::everyPictureIsThereAndDistinct() {
  const QStringList names{
      u"IdleNoValue"_s, u"MouseoverNoValue"_s, u"PushedNoValue"_s, u"DisabledNoValue"_s,
      u"IdleChecked"_s, u"MouseoverChecked"_s, u"PushedChecked"_s, u"CheckedDisabled"_s,
      u"IdleGreyed"_s,  u"MouseoverGreyed"_s,  u"PushedGreyed"_s,  u"DisabledGrey"_s,
  };
  QList<QImage> seen;
  for (const QString& name : names) {
    const QImage image = CheckXP::picture(name).toImage();
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), QSize(13, 13));
    QVERIFY2(!seen.contains(image), qPrintable(name));
    seen << image;
  }
  QVERIFY(CheckXP::picture(u"Idle"_s).isNull());
}

void TestCheckXP::storeLeavesOutDefaults() {
  PropertyStore store;
  // write(name, value, default) leaves out a value equal to its default, and read then returns the
  // fallback it is given.
  store.write(u"Value"_s, 0, 0);
  QVERIFY(!store.contains(u"Value"_s));
  QCOMPARE(store.read(u"Value"_s, 7).toInt(), 7);

  store.write(u"Caption"_s, u"Check1"_s, u"chkTeste"_s);
  // Writing a value equal to its default does not remove the entry written before.
  store.write(u"Caption"_s, u"Check1"_s, u"Check1"_s);
  QCOMPARE(store.read(u"Caption"_s, u"chkTeste"_s).toString(), u"Check1"_s);

  // A different value replaces the entry that is already there.
  store.write(u"Caption"_s, u"Outro"_s, u"Check1"_s);
  QCOMPARE(store.read(u"Caption"_s, QString()).toString(), u"Outro"_s);
}

void TestCheckXP::propertiesSurviveWriteAndRead_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<quint32>("foreColor");
  QTest::addColumn<quint32>("backColor");
  QTest::addColumn<quint32>("disabledColor");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<quint32>("foreColorRead");

  // The caption's colour goes in as "ForeColor" against a dark blue before m_ForeColor goes
  // in under the same name against black, so a new control stores its black caption.
  QTest::newRow("new control") << 0 << u"chkTeste"_s << true << false << 0x000000u << 0xFFFFFFu
                               << 0xC0C0C0u << QStringList{u"Caption"_s, u"ForeColor"_s}
                               << 0x000000u;
  // In every row the expected names are in alphabetical order.
  QTest::newRow("everything changed")
      << 2 << u"Zerar informações"_s << false << true << 0x0000FFu << 0x00FF00u << 0x808080u
      << QStringList{u"BackColor"_s, u"Caption"_s,   u"DisabledColor"_s, u"Enabled"_s,
                     u"Font"_s,      u"ForeColor"_s, u"Value"_s}
      << 0x0000FFu;
  // The second "Caption" equals its default and leaves the first in place.
  QTest::newRow("caption Check1 on a control named otherwise")
      << 1 << u"Check1"_s << true << false << 0x000000u << 0xFFFFFFu << 0xC0C0C0u
      << QStringList{u"Caption"_s, u"ForeColor"_s, u"Value"_s} << 0x000000u;
  QTest::newRow("dark blue caption")
      << 0 << u"chkTeste"_s << true << false << 0x800000u << 0xFFFFFFu << 0xC0C0C0u
      << QStringList{u"Caption"_s, u"ForeColor"_s} << 0x800000u;
  // Disabled and black: the caption shows DisabledColor, which is stored under "ForeColor";
  // m_ForeColor, black, is its own default and left out, so both reads find DisabledColor.
  QTest::newRow("disabled with a black caption")
      << 1 << u"chkTeste"_s << false << false << 0x000000u << 0xFFFFFFu << 0xC0C0C0u
      << QStringList{u"Caption"_s, u"Enabled"_s, u"ForeColor"_s, u"Value"_s} << 0xC0C0C0u;
}

void TestCheckXP::propertiesSurviveWriteAndRead() {
  QFETCH(int, value);
  QFETCH(QString, caption);
  QFETCH(bool, enabled);
  QFETCH(bool, bold);
  QFETCH(quint32, foreColor);
  QFETCH(quint32, backColor);
  QFETCH(quint32, disabledColor);
  QFETCH(QStringList, stored);
  QFETCH(quint32, foreColorRead);

  Host host;
  CheckXP* saved = host.box;
  saved->setValue(value);
  saved->setCaption(caption);
  QFont font = saved->Font();
  font.setBold(bold);
  saved->setFont(font);
  saved->setForeColor(foreColor);
  saved->setBackColor(backColor);
  saved->setDisabledColor(disabledColor);
  // Enabled is set last, so the disabled rows save the disabled picture and the DisabledColor
  // caption.
  saved->setEnabled(enabled);

  PropertyStore store;
  saved->writeProperties(store);
  QCOMPARE(store.names(), stored);

  // A fresh control of the same name in the same window, as a host builds it on loading.
  auto* loaded = new CheckXP(&host.window);
  loaded->setObjectName(u"chkTeste"_s);
  loaded->readProperties(store);

  // Matching picture names show that the loaded control rebuilds the same state from the store.
  QCOMPARE(loaded->pictureName(), saved->pictureName());
  QCOMPARE(loaded->Value(), value);
  QCOMPARE(loaded->Caption(), caption);
  QCOMPARE(loaded->Enabled(), enabled);
  QCOMPARE(loaded->Font(), font);
  QCOMPARE(loaded->ForeColor(), foreColorRead);
  QCOMPARE(loaded->BackColor(), backColor);
  QCOMPARE(loaded->DisabledColor(), disabledColor);
}

QTEST_MAIN(TestCheckXP)
#include "CheckXPTest.moc"
