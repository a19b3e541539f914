#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// The application's two themes (light and dark) over one fixed colour scheme. Pages and widgets read
/// every colour and size from here; `dark` picks the brightness.
class ReelmondeTheme : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    /// True for the dark theme, false for the light one.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged FINAL)

    /// Scheme roles.
    Q_PROPERTY(QColor primary READ primary CONSTANT FINAL)
    /// Text and icons on the primary colour.
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT FINAL)
    /// Fixed text colour used on primary surfaces (white in both themes).
    Q_PROPERTY(QColor primaryFixed READ primaryFixed CONSTANT FINAL)
    /// Dimmed variant of primaryFixed.
    Q_PROPERTY(QColor primaryFixedDim READ primaryFixedDim CONSTANT FINAL)
    /// The accent (magenta) of buttons, borders and selections.
    Q_PROPERTY(QColor secondary READ secondary CONSTANT FINAL)
    /// Text on the secondary colour.
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT FINAL)
    /// The violet of fills and progress.
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT FINAL)
    /// Error colour.
    Q_PROPERTY(QColor error READ error CONSTANT FINAL)
    /// Text on the error colour.
    Q_PROPERTY(QColor onError READ onError CONSTANT FINAL)
    /// Page and menu background.
    Q_PROPERTY(QColor surface READ surface NOTIFY darkChanged FINAL)
    /// Text and icons on surfaces.
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY darkChanged FINAL)
    /// Secondary text on surfaces (the scheme has no own role: on-surface).
    Q_PROPERTY(QColor onSurfaceVariant READ onSurface NOTIFY darkChanged FINAL)
    /// Outline colour.
    Q_PROPERTY(QColor outline READ outline NOTIFY darkChanged FINAL)
    /// Faint outline colour (dividers, disabled borders).
    Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY darkChanged FINAL)
    /// Background of image boxes and progress tracks (the scheme has none of its own: surface).
    Q_PROPERTY(QColor surfaceContainerHighest READ surface NOTIFY darkChanged FINAL)
    /// Initial-avatar fill (the scheme has no secondary container: secondary).
    Q_PROPERTY(QColor secondaryContainer READ secondary CONSTANT FINAL)
    /// Initial-avatar letter colour.
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondary CONSTANT FINAL)

    /// Hover and pressed highlight.
    Q_PROPERTY(QColor hoverColor READ hoverColor CONSTANT FINAL)
    /// Hint text colour.
    Q_PROPERTY(QColor hintColor READ hintColor NOTIFY darkChanged FINAL)
    /// Keyboard focus highlight.
    Q_PROPERTY(QColor focusColor READ focusColor CONSTANT FINAL)
    /// Disabled content colour.
    Q_PROPERTY(QColor disabledColor READ disabledColor NOTIFY darkChanged FINAL)
    /// Progress indicator colour.
    Q_PROPERTY(QColor progressColor READ tertiary CONSTANT FINAL)
    /// Track of circular progress indicators.
    Q_PROPERTY(QColor circularTrackColor READ circularTrackColor NOTIFY darkChanged FINAL)
    /// Card background.
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY darkChanged FINAL)
    /// Card border (1 px).
    Q_PROPERTY(QColor cardBorderColor READ cardBorderColor NOTIFY darkChanged FINAL)
    /// Unselected tab label.
    Q_PROPERTY(QColor tabUnselectedColor READ tabUnselectedColor NOTIFY darkChanged FINAL)
    /// Input field fill.
    Q_PROPERTY(QColor inputFillColor READ inputFillColor CONSTANT FINAL)
    /// Border of disabled input fields.
    Q_PROPERTY(QColor inputDisabledBorderColor READ inputDisabledBorderColor NOTIFY darkChanged FINAL)
    /// Floating label of input fields.
    Q_PROPERTY(QColor inputLabelColor READ inputLabelColor NOTIFY darkChanged FINAL)
    /// Menu shadow.
    Q_PROPERTY(QColor menuShadowColor READ menuShadowColor CONSTANT FINAL)
    /// Text selection background.
    Q_PROPERTY(QColor selectionColor READ selectionColor CONSTANT FINAL)
    /// Tint of the selected menu entry.
    Q_PROPERTY(QColor menuSelectedColor READ menuSelectedColor CONSTANT FINAL)
    /// Filled rating stars.
    Q_PROPERTY(QColor starColor READ starColor CONSTANT FINAL)
    /// Online presence dot.
    Q_PROPERTY(QColor onlineColor READ onlineColor CONSTANT FINAL)
    /// Grab handle of sheets (inverse surface at 50 %).
    Q_PROPERTY(QColor grabHandleColor READ grabHandleColor NOTIFY darkChanged FINAL)
    /// Dimmed barrier behind modal dialogs and sheets.
    Q_PROPERTY(QColor scrimColor READ scrimColor CONSTANT FINAL)

    /// Error snack bar background (red 900).
    Q_PROPERTY(QColor errorSnackBarColor READ errorSnackBarColor CONSTANT FINAL)
    /// Success snack bar background (green 700).
    Q_PROPERTY(QColor successSnackBarColor READ successSnackBarColor CONSTANT FINAL)
    /// Neutral snack bar background (the scheme has no inverse surface: on-surface).
    Q_PROPERTY(QColor neutralSnackBarColor READ onSurface NOTIFY darkChanged FINAL)
    /// Neutral snack bar text.
    Q_PROPERTY(QColor neutralSnackBarTextColor READ surface NOTIFY darkChanged FINAL)

    /// Corner radius of buttons, fields, cards and list tiles.
    Q_PROPERTY(qreal radius READ radius CONSTANT FINAL)
    /// Corner radius of menus.
    Q_PROPERTY(qreal menuRadius READ menuRadius CONSTANT FINAL)
    /// Corner radius of dialogs, sheet tops and snack bar tops.
    Q_PROPERTY(qreal panelRadius READ panelRadius CONSTANT FINAL)

public:
    explicit ReelmondeTheme(QObject *parent = nullptr);

    bool dark() const { return _dark; }
    void setDark(bool dark);

    /// `c` with its opacity multiplied by `alpha`.
    Q_INVOKABLE static QColor withAlpha(const QColor &c, qreal alpha);

    QColor primary() const;
    QColor onPrimary() const;
    QColor primaryFixed() const;
    QColor primaryFixedDim() const;
    QColor secondary() const;
    QColor onSecondary() const;
    QColor tertiary() const;
    QColor error() const;
    QColor onError() const;
    QColor surface() const;
    QColor onSurface() const;
    QColor outline() const;
    QColor outlineVariant() const;

    QColor hoverColor() const;
    QColor hintColor() const;
    QColor focusColor() const;
    QColor disabledColor() const;
    QColor circularTrackColor() const;
    QColor cardColor() const;
    QColor cardBorderColor() const;
    QColor tabUnselectedColor() const;
    QColor inputFillColor() const;
    QColor inputDisabledBorderColor() const;
    QColor inputLabelColor() const;
    QColor menuShadowColor() const;
    QColor selectionColor() const;
    QColor menuSelectedColor() const;
    QColor starColor() const;
    QColor onlineColor() const;
    QColor grabHandleColor() const;
    QColor scrimColor() const;
    QColor errorSnackBarColor() const;
    QColor successSnackBarColor() const;

    qreal radius() const { return 8; }
    qreal menuRadius() const { return 16; }
    qreal panelRadius() const { return 12; }

    /// Kind of a snack bar `type`: -1 error, 1 success, 0 for anything else (neutral).
    Q_INVOKABLE static int snackBarKind(const QVariant &type);
    /// Background of a snack bar of `type`: -1 error, 1 success, anything else (or nothing) neutral.
    Q_INVOKABLE QColor snackBarBackground(const QVariant &type) const;
    /// Text colour of a snack bar of `type`.
    Q_INVOKABLE QColor snackBarForeground(const QVariant &type) const;
    /// Raised button background; `destructive` uses the error colour.
    Q_INVOKABLE QColor raisedButtonBackground(bool enabled, bool destructive = false) const;
    /// Raised button label colour.
    Q_INVOKABLE QColor raisedButtonForeground(bool enabled, bool destructive = false) const;
    /// Text button label colour.
    Q_INVOKABLE QColor textButtonForeground(bool enabled) const;
    /// Border colour and width of an input field: disabled first, then error, then focus.
    Q_INVOKABLE QColor inputBorderColor(bool enabled, bool focused, bool hasError) const;
    /// Border width of an input field in the same states.
    Q_INVOKABLE qreal inputBorderWidth(bool enabled, bool focused, bool hasError) const;
    /// Switch thumb colour; an invalid colour leaves the toolkit's own.
    Q_INVOKABLE QColor switchThumbColor(bool enabled, bool checked) const;
    /// Switch track colour; an invalid colour leaves the toolkit's own.
    Q_INVOKABLE QColor switchTrackColor(bool enabled, bool checked) const;

Q_SIGNALS:
    /// The brightness changed; every brightness-dependent colour is re-read.
    void darkChanged();

private:
    bool _dark = false;
};
