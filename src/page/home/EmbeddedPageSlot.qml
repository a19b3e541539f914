import QtQuick

/// One slot of the home page that embeds a page: the page is built from `pageComponent`, or else from
/// `page` ({source, properties}), and destroyed and built afresh whenever `pageKey` changes. The page
/// reads its arguments once, when it is built; a change of `page` under the same key reaches it only
/// with the next key. A slot out of view builds nothing: a pager's tab builds its page when it comes into
/// view, and keeps it when it leaves.
Loader {
    id: root

    /// What the page shows plus a generation; a new key restarts the page.
    property string pageKey
    /// The page to build from a file: {source, properties}.
    property var page: ({})
    /// The page to build from a component of this module instead of a file.
    property Component pageComponent: null
    /// The slot stands in view, or partly so while a pager slides.
    property bool inView: true
    // The key the page on show was built under.
    property string builtKey
    property bool built: false

    function rebuild() {
        // Clearing first destroys the old page even when the new one comes from the same file.
        sourceComponent = undefined;
        setSource("");
        built = false;
        if (!inView)
            return;
        builtKey = pageKey;
        built = true;
        if (pageComponent)
            sourceComponent = pageComponent;
        else if (page && page.source)
            setSource(page.source, page.properties);
    }

    // Builds the page for the key, unless it stands built for it already (a key that settled during the
    // slot's own creation) or the slot is out of view with nothing built.
    function refresh() {
        if (built && builtKey === pageKey)
            return;
        if (!inView && !built)
            return;
        rebuild();
    }

    // The key and the page change together; the rebuild waits until every binding of the change has
    // been applied, so it never builds the old page under the new key.
    onPageKeyChanged: Qt.callLater(refresh)
    onInViewChanged: Qt.callLater(refresh)
    Component.onCompleted: rebuild()
}
