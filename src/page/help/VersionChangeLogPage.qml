import Reelmonde.Pages.Help
import Reelmonde.I18n

/// The history of the application's versions, newest first and expanded.
ExpandableTextListPage {
    objectName: "versionChangeLogPage"
    title: S.appVersionChangeLogTitle
    content: ExpandableTextListModel.ChangeLog
    singleLineTitles: true
}
