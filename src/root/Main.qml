import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Reelmonde.I18n
import Reelmonde.Shell
import Reelmonde.Widgets

ApplicationWindow {
    id: root

    // The theme the window shows; it follows ThemeProvider one frame late so the old look can be
    // captured for the cross-fade.
    property bool darkTheme: true

    function pageArguments(pages) {
        const items = []
        for (const page of pages) {
            items.push(page.source)
            items.push(page.properties)
        }
        return items
    }

    // True when `page` took the back request itself (it defines `requestBack()`).
    function pageTookBack(page) {
        if (!page || typeof page.requestBack !== "function")
            return false
        page.requestBack()
        return true
    }
    function goBack() {
        if (!root.pageTookBack(stack.currentItem))
            AppNavigation.popOrGoHome()
    }

    width: 1200
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: S.appName
    color: Theme.surface
    LayoutMirroring.enabled: LanguageProvider.rightToLeft
    LayoutMirroring.childrenInherit: true
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface

    Component.onCompleted: {
        darkTheme = ThemeProvider.isDarkMode
        AppRouter.go(AppRoutes.splash)
    }

    Connections {
        target: AppRouter

        function onStackReplaced(pages) {
            if (stack.depth === 0)
                stack.push(root.pageArguments(pages), StackView.Immediate)
            else
                // A new stack (the home page after the sign-in, the sign-in page after the sign-out) stands
                // at once, with no slide of the pages it replaces.
                stack.replace(null, root.pageArguments(pages), StackView.Immediate)
        }
        function onPagePushed(page) {
            stack.push(page.source, page.properties)
        }
        function onPagePopped() {
            stack.pop()
        }
        function onPageReplaced(page) {
            stack.replace(page.source, page.properties)
        }
    }
    Connections {
        target: ThemeProvider

        function onChanged() {
            if (root.darkTheme === ThemeProvider.isDarkMode)
                return
            themeSnapshot.scheduleUpdate()
            themeSwap.start()
        }
    }
    Timer {
        id: themeSwap

        interval: 16
        onTriggered: {
            root.darkTheme = ThemeProvider.isDarkMode
            themeFade.restart()
        }
    }

    Binding {
        target: Theme
        property: "dark"
        value: root.darkTheme
    }

    StackView {
        id: stack

        objectName: "routerStack"
        anchors.fill: parent
    }
    // A message raised with a navigation ("Welcome!" after the sign-in) shows once the new page stands.
    Binding {
        target: UiKit.snackBar
        property: "held"
        value: stack.busy
    }
    // The desktop's back requests: the mouse's Back button and Alt+Left (the platform's Back key). A page
    // that holds the back action back (an editing page asks first) takes it through its `requestBack()`.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: root.goBack()
    }
    Shortcut {
        sequences: [StandardKey.Back]
        onActivated: root.goBack()
    }
    ShaderEffectSource {
        id: themeSnapshot

        anchors.fill: parent
        sourceItem: stack
        live: false
        opacity: 0
        visible: opacity > 0
    }
    NumberAnimation {
        id: themeFade

        target: themeSnapshot
        property: "opacity"
        from: 1
        to: 0
        duration: 200
        easing.type: Easing.Linear
    }

    OverlayHost {}
}
