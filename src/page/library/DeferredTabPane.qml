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
    onCacheKeyChanged: update()
    Component.onCompleted: update()

    Loader {
        id: content

        width: root.width
    }
}
