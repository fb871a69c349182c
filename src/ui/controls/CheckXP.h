#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class PointerProbe;
class PropertyStore;
class QCheckBox;
class QLabel;
class QTimer;

// A check box with three values, 0 unchecked, 1 checked and 2 greyed, whose square is one of
// twelve 13 x 13 pictures: one per value at rest, under the pointer, pressed and disabled.
// The value changes at the press, not at the release, and a press never makes it greyed; only
// the Value property does.
//
// Three children, owned by the control through Qt's parent chain:
//  - Picture1, a label at the left edge showing the current picture, in front of Check1;
//  - Check1, a check box that carries the caption, its font, its text colour and its
//    background. Its own check state is never read or set: its square lies under Picture1,
//    and its mouse input is taken away and handled as Picture1's;
//  - Timer1, which polls the pointer every 10 ms to swap the resting and the pointer-over
//    picture, only while the pointer may be over the control: it starts when the pointer
//    enters the control or one of its children, and at every show, enable and release (the
//    pointer may be there already), and stops at the first tick that finds the pointer over
//    neither child. It also stops between a press and its release, so the pressed picture
//    stays until the first tick after the release. An idle control away from the pointer
//    costs nothing.
//
// Lifecycle: a new control has every field zero, shows no picture and has Timer1 stopped.
// The host then calls initNew() for a control placed for the first time, or readProperties()
// for one saved before, and writeProperties() whenever it saves. The layout follows every
// resize.
//
// Lengths are twips, 15 to a pixel; colours are 32-bit 0x00BBGGRR values (red lowest).
//
// The routines behind presses, releases, ticks, the layout, Value and the Enabled setter go
// on past a step that fails, so a missing picture never stops the control. No exception
// leaves an event handler or a slot of the control.
class CheckXP : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Value READ Value WRITE setValue)
  Q_PROPERTY(QFont Font READ Font WRITE setFont)
  Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
  Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
  Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
  Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
  Q_PROPERTY(quint32 DisabledColor READ DisabledColor WRITE setDisabledColor)
  Q_CLASSINFO("BackColor",
              "Returns/sets the background color used to display text and graphics in an "
              "object.")
  Q_CLASSINFO("ForeColor",
              "Returns/sets the foreground color used to display text and graphics in an "
              "object.")

 public:
  explicit CheckXP(QWidget* parent = nullptr);
  ~CheckXP() override;

  CheckXP(const CheckXP&) = delete;
  CheckXP& operator=(const CheckXP&) = delete;

  // Reading shows the value's resting (or disabled) picture first, as setting does, so a
  // pointer-over picture is gone until the next tick. Values outside 0 to 2 are kept as
  // given; they have no pictures, and Picture1 keeps what it shows. Neither notifies.
  int Value();
  void setValue(int Yes);

  // The control's own enabled state. It hides QWidget::setEnabled on purpose: the widget
  // itself stays enabled, because a disabled QWidget would grey the pictures with the style's
  // own effect and paint the caption in the palette's disabled colour instead of
  // DisabledColor. Does not notify.
  bool Enabled() const { return m_Enabled; }
  void setEnabled(bool Yes);

  QString Caption() const;
  void setCaption(const QString& New_Caption);

  // The caption's font, which is Check1's. Hides QWidget::setFont for the same reason as
  // setEnabled: the control's font is Check1's alone. Does not notify.
  QFont Font() const;
  void setFont(const QFont& NewFont);

  // The caption's colour while enabled. Setting it colours the caption at once, even while
  // disabled; the next layout or Enabled change brings DisabledColor back.
  quint32 ForeColor() const { return m_ForeColor; }
  void setForeColor(quint32 New_ForeColor);

  // Check1's background; setting it also sets the control's own.
  quint32 BackColor() const;
  void setBackColor(quint32 New_BackColor);

  // The caption's colour while disabled. Setting it changes nothing on screen until the next
  // layout or Enabled change.
  quint32 DisabledColor() const { return m_DisabledColor; }
  void setDisabledColor(quint32 New_DisabledColor);

  // The host's steps for a control placed for the first time, for one read from `store`, and
  // for saving into `store` (which should be empty: see PropertyStore). The defaults name the
  // caption after objectName() (the class name when that is empty) and take the font of the
  // window holding the control.
  void initNew();
  void readProperties(const PropertyStore& store);
  void writeProperties(PropertyStore& store) const;

  // True in a running program, false while a designer shows the control. Timer1 polls only
  // in run mode, and only while enabled; the new mode counts from the next show, enter or
  // Enabled change. True unless the host says otherwise.
  bool runMode() const { return runMode_; }
  void setRunMode(bool run) { runMode_ = run; }

  // Replaces the pointer queries made on each tick; nullptr restores the screen's own.
  void setPointerProbe(std::unique_ptr<PointerProbe> probe);

  // The name of the picture Picture1 shows, such as "IdleNoValue"; empty before the first.
  QString pictureName() const { return pictureName_; }

  // One of the twelve pictures by its name; a null pixmap for any other name.
  static QPixmap picture(const QString& name);

  QSize sizeHint() const override;

 public slots:
  // One poll of the pointer: the pointer-over picture of the value when the pointer is over
  // Picture1 or Check1, else the resting one, and Timer1 stopped; nothing while disabled.
  // Timer1 calls it every 10 ms while it runs, and tests call it to stand in for the clock.
  void tick();

 signals:
  // A release of any button but the right one, after a press while enabled. It does not look
  // where the pointer is, and by then Value already has the new value.
  void Click();
  void DblClick();
  // Declared beside MouseDown for hosts that connect to both; never emitted.
  void MouseUp(short& Button, short& Shift, float& X, float& Y);
  // A press while enabled, before the control reacts, so Value still has the old value.
  // Button is 1 left, 2 right, 4 middle; Shift holds 1 Shift, 2 Ctrl, 4 Alt; X and Y are the
  // pressed child's own coordinates in twips. A handler connected with Qt::DirectConnection
  // may change them, and the control goes on with what the handler leaves in Button.
  void MouseDown(short& Button, short& Shift, float& X, float& Y);
  // Tells the host that the named property changed, so it should save the control again.
  void propertyChanged(const QString& name);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  enum class Look { kResting, kPointerOver, kPressed, kDisabled };

  void showPicture(Look look) noexcept;
  void showPicture(const QString& name) noexcept;
  void press(short Button, short Shift, float X, float Y);
  void release(short Button);
  void doubleClick();
  void layoutChildren();
  void runTimerIfAllowed();
  void pointerEntered() noexcept;

  QString hostName() const;
  QFont hostFont() const;
  quint32 captionColor() const;
  void setCaptionColor(quint32 value);
  void setCaptionBackground(quint32 value);

  QLabel* Picture1;
  QCheckBox* Check1;
  QTimer* Timer1;

  bool m_Active = false;
  qint32 m_Value = 0;
  bool m_Enabled = false;
  quint32 m_ForeColor = 0;
  quint32 m_DisabledColor = 0;

  bool runMode_ = true;
  // From a press that stopped Timer1 to its release.
  bool pressed_ = false;
  std::unique_ptr<PointerProbe> pointer_;
  QString pictureName_;
};
