import QtQuick

/// A tab pane built the first time its tab is chosen and kept while other tabs show. Without a cache key it
/// is built again each time its tab is chosen; with one, only when the key has changed since.
Item {
    id: root

    /// This pane's tab is the chosen one.
    property bool active
    /// What the pane shows.
    property Component builder
    /// Key of the built content; undefined: none.
    property var cacheKey
    /// The content was built at least once.
    readonly property bool built: content.item !== null
    /// The built content, or null.
    readonly property alias item: content.item
    /// Values given to the content's properties of these names when it is built.
    property var itemProperties: ({})

    property var _builtKey

    function update() {
        if (!root.active || !root.builder)
            return;
        const keyed = root.cacheKey !== undefined && root.cacheKey !== null;
        if (keyed && content.item !== null && root._builtKey === root.cacheKey)
            return;
        root._builtKey = root.cacheKey;
        content.sourceComponent = null;
        content.sourceComponent = root.builder;
    }

    implicitHeight: content.implicitHeight
    onActiveChanged: update()
    // After the change settles, so that the content is built with the values that came with the new key.
    onCacheKeyChanged: keyChange.restart()
    Component.onCompleted: update()

    Timer {
        id: keyChange

        interval: 0
        onTriggered: root.update()
    }

    Loader {
        id: content

        width: root.width
        onLoaded: {
            for (const key in root.itemProperties) {
                if (key in item)
                    item[key] = root.itemProperties[key];
            }
        }
    }
}
