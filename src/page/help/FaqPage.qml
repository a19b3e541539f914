import Reelmonde.Pages.Help
import Reelmonde.I18n

/// Frequently asked questions with their answers, all collapsed at first.
ExpandableTextListPage {
    objectName: "faqPage"
    title: S.userSectionFAQs
    content: ExpandableTextListModel.Faq
}
