#include "ui/controls/CheckXP.h"

#include "ui/controls/ColorValues.h"
#include "ui/controls/PropertyStore.h"
#include "ui/controls/ScreenPointerProbe.h"
#include "ui/twips/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;
using colorvalues::colorFromValue;
using colorvalues::valueFromColor;

namespace {

constexpr int kTickMs = 10;

// Geometry in twips before the first layout. Check1 starts 30 twips left of the control so
// that its own square falls under Picture1; that left edge never moves.
constexpr int kPictureSizeTwips = 195;
constexpr int kCheck1LeftTwips = -30;
constexpr int kCheck1WidthTwips = 855;
constexpr int kDesignWidthTwips = 1695;
constexpr int kDesignHeightTwips = 1485;

// Defaults of the saved properties. The caption colour written first is compared with a dark
// blue, not with the black a new control starts with, so a new control always writes it.
constexpr quint32 kDefaultCaptionColor = 0x800000;
constexpr quint32 kDefaultBackColor = 0xFFFFFF;
constexpr quint32 kDefaultForeColor = 0x000000;
constexpr quint32 kDefaultDisabledColor = 0xC0C0C0;

// By value (rows) and look (resting, pointer over, pressed, disabled). The disabled names do
// not follow the pattern of the others; hosts and saved forms know them as they are.
constexpr std::array<std::array<const char16_t*, 4>, 3> kPictureNames{{
    {u"IdleNoValue", u"MouseoverNoValue", u"PushedNoValue", u"DisabledNoValue"},
    {u"IdleChecked", u"MouseoverChecked", u"PushedChecked", u"CheckedDisabled"},
    {u"IdleGreyed", u"MouseoverGreyed", u"PushedGreyed", u"DisabledGrey"},
}};

// Runs one step of a routine that must go on when a step fails: whatever the step throws
// (a handler of the host included) is dropped here.
template <typename Step>
void skipOnError(Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
  } catch (...) {
  }
}

short buttonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

short shiftBits(Qt::KeyboardModifiers modifiers) {
  short bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= 1;
  if (modifiers & Qt::ControlModifier) bits |= 2;
  if (modifiers & Qt::AltModifier) bits |= 4;
  return bits;
}

}  // namespace

CheckXP::CheckXP(QWidget* parent)
    : QWidget(parent),
      Picture1(nullptr),
      Check1(nullptr),
      Timer1(nullptr),
      pointer_(std::make_unique<ScreenPointerProbe>()) {
  // Check1 is made first so that Picture1, made after it, lies in front.
  Check1 = new QCheckBox(u"Check1"_s, this);
  Check1->setObjectName(u"Check1"_s);
  Check1->setGeometry(twipsParaPixels(kCheck1LeftTwips), 0, twipsParaPixels(kCheck1WidthTwips),
                      twipsParaPixels(kPictureSizeTwips));
  // The keyboard must not reach Check1: the value changes only by presses and by Value.
  Check1->setFocusPolicy(Qt::NoFocus);
  Check1->setAutoFillBackground(true);
  Check1->installEventFilter(this);

  Picture1 = new QLabel(this);
  Picture1->setObjectName(u"Picture1"_s);
  Picture1->setGeometry(0, 0, twipsParaPixels(kPictureSizeTwips),
                        twipsParaPixels(kPictureSizeTwips));
  Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Picture1->installEventFilter(this);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(u"Timer1"_s);
  Timer1->setInterval(kTickMs);
  connect(Timer1, &QTimer::timeout, this, &CheckXP::tick);

  setAutoFillBackground(true);
  resize(twipsParaPixels(kDesignWidthTwips), twipsParaPixels(kDesignHeightTwips));
}

CheckXP::~CheckXP() = default;

int CheckXP::Value() {
  showPicture(m_Enabled ? Look::kResting : Look::kDisabled);
  return m_Value;
}

void CheckXP::setValue(int Yes) {
  m_Value = Yes;
  showPicture(m_Enabled ? Look::kResting : Look::kDisabled);
}

void CheckXP::setEnabled(bool Yes) {
  if (Yes) {
    m_Enabled = true;
    // Resting even under the pointer: the next tick puts the pointer-over picture back.
    showPicture(Look::kResting);
    m_Active = true;
    skipOnError([&] { setCaptionColor(m_ForeColor); });
    skipOnError([&] { runTimerIfAllowed(); });
  } else {
    m_Enabled = false;
    showPicture(Look::kDisabled);
    skipOnError([&] { Timer1->stop(); });
    m_Active = false;
    skipOnError([&] { setCaptionColor(m_DisabledColor); });
  }
}

QString CheckXP::Caption() const { return Check1->text(); }

void CheckXP::setCaption(const QString& New_Caption) {
  Check1->setText(New_Caption);
  emit propertyChanged(u"Caption"_s);
}

QFont CheckXP::Font() const { return Check1->font(); }

void CheckXP::setFont(const QFont& NewFont) {
  Check1->setFont(NewFont);
  updateGeometry();
}

void CheckXP::setForeColor(quint32 New_ForeColor) {
  m_ForeColor = New_ForeColor;
  emit propertyChanged(u"ForeColor"_s);
  setCaptionColor(New_ForeColor);
}

quint32 CheckXP::BackColor() const {
  return valueFromColor(Check1->palette().color(QPalette::Window));
}

void CheckXP::setBackColor(quint32 New_BackColor) {
  setCaptionBackground(New_BackColor);
  QPalette own = palette();
  own.setColor(QPalette::Window, colorFromValue(New_BackColor));
  setPalette(own);
  emit propertyChanged(u"BackColor"_s);
}

void CheckXP::setDisabledColor(quint32 New_DisabledColor) {
  m_DisabledColor = New_DisabledColor;
  emit propertyChanged(u"DisabledColor"_s);
}

void CheckXP::initNew() {
  setValue(0);
  setCaption(hostName());
  setEnabled(true);
  setFont(hostFont());
  m_ForeColor = kDefaultForeColor;
  m_DisabledColor = kDefaultDisabledColor;
}

void CheckXP::readProperties(const PropertyStore& store) {
  setValue(store.read(u"Value"_s, 0).toInt());
  setCaption(store.read(u"Caption"_s, hostName()).toString());
  setEnabled(store.read(u"Enabled"_s, true).toBool());
  setFont(store.read(u"Font"_s, hostFont()).value<QFont>());
  setCaptionColor(store.read(u"ForeColor"_s, kDefaultCaptionColor).toUInt());
  Check1->setText(store.read(u"Caption"_s, hostName()).toString());
  // Check1's only: the layout copies it to the control's own background.
  setCaptionBackground(store.read(u"BackColor"_s, kDefaultBackColor).toUInt());
  m_ForeColor = store.read(u"ForeColor"_s, kDefaultForeColor).toUInt();
  m_DisabledColor = store.read(u"DisabledColor"_s, kDefaultDisabledColor).toUInt();
}

void CheckXP::writeProperties(PropertyStore& store) const {
  // "Caption" and "ForeColor" go in twice, with different defaults, and readProperties reads
  // them back in the same order: which value a read finds depends on it, so change both
  // together.
  store.write(u"Value"_s, m_Value, 0);
  store.write(u"Caption"_s, Check1->text(), hostName());
  store.write(u"Enabled"_s, m_Enabled, true);
  store.write(u"Font"_s, Check1->font(), hostFont());
  store.write(u"ForeColor"_s, captionColor(), kDefaultCaptionColor);
  store.write(u"Caption"_s, Check1->text(), u"Check1"_s);
  store.write(u"BackColor"_s, BackColor(), kDefaultBackColor);
  store.write(u"ForeColor"_s, m_ForeColor, kDefaultForeColor);
  store.write(u"DisabledColor"_s, m_DisabledColor, kDefaultDisabledColor);
}

void CheckXP::setPointerProbe(std::unique_ptr<PointerProbe> probe) {
  pointer_ = probe ? std::move(probe) : std::make_unique<ScreenPointerProbe>();
}

QPixmap CheckXP::picture(const QString& name) {
  for (const auto& row : kPictureNames) {
    for (const char16_t* known : row) {
      if (name == QStringView(known)) return QPixmap(u":/checkxp/"_s + name + u".png"_s);
    }
  }
  return {};
}

QSize CheckXP::sizeHint() const {
  const QSize check = Check1->sizeHint();
  return {check.width() + Check1->x(), qMax(check.height(), Picture1->height())};
}

void CheckXP::tick() {
  QPoint where;
  skipOnError([&] { where = pointer_->position(); });
  if (!Enabled()) return;
  skipOnError([&] {
    QWidget* under = pointer_->widgetAt(where);
    const bool over = under == Check1 || under == Picture1;
    showPicture(over ? Look::kPointerOver : Look::kResting);
    // Nothing changes until the pointer comes back, and its entering starts the polling again.
    if (!over) Timer1->stop();
  });
}

bool CheckXP::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Picture1 && watched != Check1) return QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::Enter) {
    // A child entered from a bare area of the control, which is not entered anew.
    pointerEntered();
    return QWidget::eventFilter(watched, event);
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick) {
    return QWidget::eventFilter(watched, event);
  }
  // Taken from the children in every case, so Check1's own state never toggles.
  event->accept();
  try {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const short button = buttonNumber(mouse->button());
    if (button == 0) return true;  // Back, forward and the like mean nothing here.
    if (type == QEvent::MouseButtonRelease) {
      release(button);
    } else if (type == QEvent::MouseButtonDblClick && watched == Picture1 && button == 1) {
      // Picture1 reports the second press of a left double click as a double click; Check1
      // and the other buttons report it as one more press.
      doubleClick();
    } else {
      const QPointF at = mouse->position();
      press(button, shiftBits(mouse->modifiers()), static_cast<float>(pixelsParaTwips(at.x())),
            static_cast<float>(pixelsParaTwips(at.y())));
    }
  } catch (...) {
    // The double click lets errors through to its caller, and Qt is that caller; an
    // exception must end here rather than unwind through the event loop.
  }
  return true;
}

void CheckXP::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

void CheckXP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A press whose release went elsewhere while hidden is over. The pointer may already be
  // over the control: the first tick tells.
  pressed_ = false;
  try {
    runTimerIfAllowed();
  } catch (...) {
    // As in eventFilter: nothing may unwind into Qt.
  }
}

void CheckXP::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  pointerEntered();
}

void CheckXP::pointerEntered() noexcept {
  // Between a press and its release the pressed picture stays: the release starts the poll.
  if (pressed_) return;
  skipOnError([&] { runTimerIfAllowed(); });
}

void CheckXP::showPicture(Look look) noexcept {
  if (m_Value < 0 || m_Value > 2) return;  // No pictures: Picture1 keeps what it shows.
  const auto row = static_cast<std::size_t>(m_Value);
  showPicture(QString::fromUtf16(kPictureNames[row][static_cast<std::size_t>(look)]));
}

void CheckXP::showPicture(const QString& name) noexcept {
  skipOnError([&] {
    const QPixmap pixmap = picture(name);
    if (pixmap.isNull()) return;  // A picture that cannot be loaded leaves the last one shown.
    Picture1->setPixmap(pixmap);
    pictureName_ = name;
  });
}

void CheckXP::press(short Button, short Shift, float X, float Y) {
  if (!m_Active) return;
  skipOnError([&] { emit MouseDown(Button, Shift, X, Y); });
  if (Button == 2) return;
  pressed_ = true;
  skipOnError([&] { Timer1->stop(); });
  // m_Value is written directly, not through setValue, so the pressed picture stays: it is
  // that of the value before the press. A press never makes the value greyed.
  switch (m_Value) {
    case 1:
      showPicture(Look::kPressed);
      m_Value = 0;
      break;
    case 0:
      showPicture(Look::kPressed);
      m_Value = 1;
      break;
    case 2:
      showPicture(Look::kPressed);
      m_Value = 0;
      break;
    default:
      break;
  }
}

void CheckXP::release(short Button) {
  if (Button == 2) return;
  pressed_ = false;
  if (!m_Active) return;
  skipOnError([&] { emit Click(); });
  skipOnError([&] { runTimerIfAllowed(); });
}

void CheckXP::doubleClick() {
  if (m_Active) emit DblClick();
}

void CheckXP::layoutChildren() {
  const double H = pixelsParaTwips(height());
  const double W = pixelsParaTwips(width());
  skipOnError([&] {
    const double top = H / 2 - pixelsParaTwips(Picture1->height()) / 2;
    Picture1->move(Picture1->x(), twipsParaPixels(top));
  });
  skipOnError([&] {
    QPalette own = palette();
    own.setColor(QPalette::Window, Check1->palette().color(QPalette::Window));
    setPalette(own);
  });
  skipOnError([&] { setCaptionColor(Enabled() ? ForeColor() : DisabledColor()); });
  skipOnError(
      [&] { Check1->resize(twipsParaPixels(W - pixelsParaTwips(Check1->x())), Check1->height()); });
  skipOnError([&] { Check1->resize(Check1->width(), twipsParaPixels(H)); });
  skipOnError([&] {
    const double top = H / 2 - pixelsParaTwips(Check1->height()) / 2;
    Check1->move(Check1->x(), twipsParaPixels(top));
  });
}

void CheckXP::runTimerIfAllowed() {
  // The poll costs two window-system queries a tick, so it runs only where hover can matter,
  // and from here only until a tick finds the pointer elsewhere (see tick()).
  if (runMode_ && m_Enabled) {
    Timer1->start();
  } else {
    Timer1->stop();
  }
}

QString CheckXP::hostName() const {
  const QString name = objectName();
  return name.isEmpty() ? QString::fromLatin1(metaObject()->className()) : name;
}

QFont CheckXP::hostFont() const {
  const QWidget* holder = parentWidget() ? window() : nullptr;
  return holder ? holder->font() : QApplication::font();
}

quint32 CheckXP::captionColor() const {
  return valueFromColor(Check1->palette().color(QPalette::WindowText));
}

void CheckXP::setCaptionColor(quint32 value) {
  QPalette palette = Check1->palette();
  const QColor color = colorFromValue(value);
  // Styles paint the label in one of these two roles; both, in every colour group.
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  Check1->setPalette(palette);
}

void CheckXP::setCaptionBackground(quint32 value) {
  QPalette palette = Check1->palette();
  palette.setColor(QPalette::Window, colorFromValue(value));
  Check1->setPalette(palette);
}
