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
    /// Fill of the free contribution actions (a file already played online): a deep violet, the same in
    /// both themes, that white labels stand on.
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT FINAL)
    /// Label and icon colour on tertiaryContainer.
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT FINAL)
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
    /// Marks of something done or matched (green 600) and of something waiting for a choice (orange 700).
    Q_PROPERTY(QColor successColor READ successColor CONSTANT FINAL)
    Q_PROPERTY(QColor warningColor READ warningColor CONSTANT FINAL)
    /// The like button of a review the viewer liked (green).
    Q_PROPERTY(QColor voteLikeColor READ voteLikeColor CONSTANT FINAL)
    /// Marks of the member's media servers (server icons, status clouds): #7C4DFF.
    Q_PROPERTY(QColor mediaServerAccent READ mediaServerAccent CONSTANT FINAL)
    /// The bars of rating distributions: the same violet, #7C4DFF.
    Q_PROPERTY(QColor ratingDistributionBarColor READ mediaServerAccent CONSTANT FINAL)
    /// The icons of the statistics sections and metrics: the same violet.
    Q_PROPERTY(QColor statsAccentColor READ mediaServerAccent CONSTANT FINAL)
    /// The roulette's result discs: a win (#66BB6A) and another spin (the same violet, #7C4DFF).
    Q_PROPERTY(QColor rouletteWinColor READ rouletteWinColor CONSTANT FINAL)
    Q_PROPERTY(QColor rouletteRetryColor READ mediaServerAccent CONSTANT FINAL)
    /// The violet the quiz teaser's gradient runs into from the primary colour (deep purple, #673AB7).
    Q_PROPERTY(QColor quizHeroVioletColor READ quizHeroVioletColor CONSTANT FINAL)
    /// Grab handle of sheets (inverse surface at 50 %).
    Q_PROPERTY(QColor grabHandleColor READ grabHandleColor NOTIFY darkChanged FINAL)
    /// Dimmed barrier behind modal dialogs and sheets.
    Q_PROPERTY(QColor scrimColor READ scrimColor CONSTANT FINAL)
    /// Dialogs, loaders and the refresh disc: the surface, lifted a little in the dark theme.
    Q_PROPERTY(QColor raisedSurface READ raisedSurface NOTIFY darkChanged FINAL)
    /// A chat bubble of the other member: the surface with the text colour over it at 6 % (8 % dark).
    Q_PROPERTY(QColor chatBubbleColor READ chatBubbleColor NOTIFY darkChanged FINAL)
    /// An own chat message's bubble: the primary colour, in both themes.
    Q_PROPERTY(QColor chatOwnBubbleColor READ primary CONSTANT FINAL)
    /// The read mark on an own bubble: the secondary colour lightened so that it stands out on the bubble
    /// (a contrast above 4.5 : 1; the bubble is the same in both themes).
    Q_PROPERTY(QColor chatReadMarkColor READ chatReadMarkColor CONSTANT FINAL)
    /// The time, edited and unread marks on an own bubble: its text colour at 70 %.
    Q_PROPERTY(QColor chatOwnMetaColor READ chatOwnMetaColor CONSTANT FINAL)
    /// A deleted message's bubble: the surface with the text colour over it at 3 % (6 % dark).
    Q_PROPERTY(QColor chatDeletedBubbleColor READ chatDeletedBubbleColor NOTIFY darkChanged FINAL)
    /// Text and marks drawn on a fixed dark or coloured ground (snack bars, badges, the splash): white.
    Q_PROPERTY(QColor onDarkColor READ onDarkColor CONSTANT FINAL)
    /// Shadows, outlines of text on pictures and shading: black, used with an opacity.
    Q_PROPERTY(QColor shadowColor READ shadowColor CONSTANT FINAL)
    /// Text of a badge drawn in grey.
    Q_PROPERTY(QColor greyedBadgeTextColor READ greyedBadgeTextColor CONSTANT FINAL)

    /// The splash screen's own colours, the same in both themes: its background gradient, the curtain,
    /// the particles and the accent of the title.
    Q_PROPERTY(QColor splashBackgroundTop READ splashBackgroundTop CONSTANT FINAL)
    Q_PROPERTY(QColor splashBackgroundBottom READ splashBackgroundBottom CONSTANT FINAL)
    Q_PROPERTY(QColor splashCurtainColor READ splashCurtainColor CONSTANT FINAL)
    Q_PROPERTY(QColor splashParticleColor READ splashParticleColor CONSTANT FINAL)
    Q_PROPERTY(QColor splashAccentColor READ splashAccentColor CONSTANT FINAL)
    Q_PROPERTY(QColor splashAccentLightColor READ splashAccentLightColor CONSTANT FINAL)

    /// The hero banner of an entry: light texts over its darkened backdrop, the same in both themes. Main
    /// text (#F5F5F5), secondary text (#B8B8B8), the panels' boxes (black at 72 %) and the layer that darkens
    /// the backdrop picture (black at 50 %).
    Q_PROPERTY(QColor heroBannerText READ heroBannerText CONSTANT FINAL)
    Q_PROPERTY(QColor heroBannerSecondaryText READ heroBannerSecondaryText CONSTANT FINAL)
    Q_PROPERTY(QColor heroBannerPanelColor READ heroBannerPanelColor CONSTANT FINAL)
    Q_PROPERTY(QColor heroBannerScrimColor READ heroBannerScrimColor CONSTANT FINAL)
    /// A profile header over its cover: text, secondary text, the secondary colour and text buttons, the
    /// black ground and the 58 % black over the picture.
    Q_PROPERTY(QColor profileHeroText READ profileHeroText CONSTANT FINAL)
    Q_PROPERTY(QColor profileHeroSecondaryText READ profileHeroSecondaryText CONSTANT FINAL)
    Q_PROPERTY(QColor profileHeroAccent READ profileHeroAccent CONSTANT FINAL)
    Q_PROPERTY(QColor profileCoverGround READ profileCoverGround CONSTANT FINAL)
    Q_PROPERTY(QColor profileCoverScrim READ profileCoverScrim CONSTANT FINAL)
    /// The "Unblock" face of a profile's blocked button.
    Q_PROPERTY(QColor unblockHoverColor READ unblockHoverColor CONSTANT FINAL)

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
    /// Opacity of a disabled control's label and icon (Material's 38 %).
    Q_PROPERTY(qreal disabledOpacity READ disabledOpacity CONSTANT FINAL)
    /// The smallest text the interface draws, in pixels at scale 1: a label fitted to its box stops shrinking
    /// there, and a label on a picture too small for it leaves the picture alone, the label as its tooltip.
    Q_PROPERTY(qreal minimumTextSize READ minimumTextSize CONSTANT FINAL)

public:
    explicit ReelmondeTheme(QObject *parent = nullptr);

    bool dark() const { return _dark; }
    void setDark(bool dark);

    /// `c` with its opacity multiplied by `alpha`.
    Q_INVOKABLE static QColor withAlpha(const QColor &c, qreal alpha);
    /// `c` muted towards the surface by `amount` (0 to 1), still opaque: a control that reads inert.
    Q_INVOKABLE QColor mutedTowardsSurface(const QColor &c, qreal amount) const;

    QColor primary() const;
    QColor onPrimary() const;
    QColor primaryFixed() const;
    QColor primaryFixedDim() const;
    QColor secondary() const;
    QColor onSecondary() const;
    QColor tertiary() const;
    QColor tertiaryContainer() const;
    QColor onTertiaryContainer() const;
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
    QColor successColor() const;
    QColor warningColor() const;
    QColor onlineColor() const;
    QColor voteLikeColor() const;
    QColor mediaServerAccent() const;
    QColor grabHandleColor() const;
    QColor scrimColor() const;
    QColor raisedSurface() const;
    QColor chatBubbleColor() const;
    QColor chatDeletedBubbleColor() const;
    QColor chatReadMarkColor() const;
    QColor chatOwnMetaColor() const;
    static QColor rouletteWinColor() { return QColor(0x66, 0xBB, 0x6A); }
    static QColor onDarkColor() { return Qt::white; }
    static QColor quizHeroVioletColor() { return QColor(0x67, 0x3A, 0xB7); }
    static QColor shadowColor() { return Qt::black; }
    static QColor greyedBadgeTextColor() { return QColor(0xF2, 0xF2, 0xF2); }
    static QColor splashBackgroundTop() { return QColor(0x1E, 0x1E, 0x2C); }
    static QColor splashBackgroundBottom() { return QColor(0x12, 0x12, 0x12); }
    static QColor splashCurtainColor() { return QColor(0x31, 0x1B, 0x92); }
    static QColor splashParticleColor() { return QColor(0x51, 0x2D, 0xA8); }
    static QColor splashAccentColor() { return QColor(0xE4, 0x00, 0x98); }
    static QColor splashAccentLightColor() { return QColor(0xFF, 0x40, 0x81); }
    static QColor heroBannerText() { return QColor(0xF5, 0xF5, 0xF5); }
    static QColor heroBannerSecondaryText() { return QColor(0xB8, 0xB8, 0xB8); }
    static QColor heroBannerPanelColor() { return QColor::fromRgba(0xB8000000); }
    static QColor heroBannerScrimColor() { return QColor::fromRgba(0x80000000); }
    static QColor profileHeroText() { return QColor(0xFF, 0xFF, 0xFF); }
    static QColor profileHeroSecondaryText() { return QColor(0xF2, 0xF2, 0xF2); }
    static QColor profileHeroAccent() { return QColor(0xFF, 0xD6, 0xEF); }
    static QColor profileCoverGround() { return QColor(0, 0, 0); }
    static QColor profileCoverScrim() { return QColor::fromRgbF(0, 0, 0, 0.58f); }
    static QColor unblockHoverColor() { return QColor(0x66, 0xBB, 0x6A); }
    QColor errorSnackBarColor() const;
    QColor successSnackBarColor() const;

    qreal radius() const { return 8; }
    qreal menuRadius() const { return 16; }
    qreal panelRadius() const { return 12; }
    static constexpr qreal disabledOpacity() { return 0.38; }
    static constexpr qreal minimumTextSize() { return 10; }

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
