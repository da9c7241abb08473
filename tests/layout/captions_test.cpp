// Every caption of every window can be read whole in the font it is drawn with: a single-line caption fits
// its control's width, a wrapping one its height, no two captions of one panel run into each other, and no
// control, picture or border lies over a caption's text. The rows of a list fit its width.

#include "caseinfo/form21.h"
#include "caseinfo/form4.h"
#include "companions/maintenance/updater.h"
#include "companions/maintenance/vdlcopy.h"
#include "companions/wp/selector.h"
#include "documents/affidavit/form2.h"
#include "main/form1.h"
#include "settings/form12.h"
#include "settings/form17.h"
#include "tests/support/harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>
#include <climits>
#include <map>
#include <set>

namespace {

// A caption as drawn: its text and font, the room the control gives it (in the control's coordinates), and
// how it lies in that room.
struct Caption {
    const QWidget* control;
    QString name;
    QString text;
    QFont font;
    QRect room;
    Qt::Alignment alignment;
    bool wraps;
};

QString controlName(const QWidget* w) {
    if (const auto* c = dynamic_cast<const vb::Control*>(w)) {
        if (!c->Name.isEmpty())
            return c->Index >= 0 ? c->Name + u'(' + QString::number(c->Index) + u')' : c->Name;
    }
    return w->objectName();
}

// The room of a check box's or option button's caption: beside the box, the control's whole height.
QRect besideTheBox(const QAbstractButton* b, QStyle::SubElement contents) {
    QStyleOptionButton o;
    o.initFrom(b);
    const QRect r = b->style()->subElementRect(contents, &o, b);
    return QRect(r.left(), 0, r.width(), b->height());
}

// The captions of a window: its labels, check boxes, option buttons and command buttons.
std::vector<Caption> captionsOf(const QWidget* window) {
    std::vector<Caption> out;
    const Qt::Alignment besideBox = Qt::AlignLeft | Qt::AlignVCenter;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (const auto* l = dynamic_cast<const vb::Label*>(w)) {
            const int m = l->margin();
            const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
            // A bordered label keeps its text half an "x" in from the border on its aligned sides.
            QRect room = l->contentsRect().adjusted(m, m, -m, -m);
            const int indent = l->indent() >= 0      ? l->indent()
                               : l->frameWidth() > 0 ? QFontMetrics(l->font()).horizontalAdvance(u'x') / 2 - m
                                                     : 0;
            if (indent > 0)
                room.adjust(a & Qt::AlignLeft ? indent : 0, a & Qt::AlignTop ? indent : 0,
                            a & Qt::AlignRight ? -indent : 0, a & Qt::AlignBottom ? -indent : 0);
            out.push_back({w, controlName(w), l->text(), l->font(), room, a, l->wordWrap()});
        } else if (const auto* c = dynamic_cast<const vb::CheckBox*>(w)) {
            out.push_back({w, controlName(w), c->text(), c->font(),
                           besideTheBox(c, QStyle::SE_CheckBoxContents), besideBox, true});
        } else if (const auto* o = dynamic_cast<const vb::OptionButton*>(w)) {
            out.push_back({w, controlName(w), o->text(), o->font(),
                           besideTheBox(o, QStyle::SE_RadioButtonContents), besideBox, true});
        } else if (dynamic_cast<const vb::CommandButton*>(w)) {
            // The caption's label inside the button, two pixels in from its sides and one from top and
            // bottom.
            if (const auto* inner = w->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
                out.push_back({w, controlName(w), inner->text(), inner->font(),
                               w->rect().adjusted(2, 1, -2, -1), Qt::AlignCenter, true});
        }
    }
    return out;
}

// Where the caption's text lies, in its control's coordinates; wider or taller than its room when it is cut.
QRect textRect(const Caption& c) {
    const int flags = int(c.alignment) | (c.wraps ? Qt::TextWordWrap : 0);
    const QFontMetrics fm(c.font);
    // Empty lines at the end of a caption that starts at the top show nothing.
    QString text = c.text;
    if (c.alignment & Qt::AlignTop)
        while (text.endsWith(u'\n'))
            text.chop(1);
    // Laid out in the room's width with unlimited height, then placed as the alignment places it.
    QRect r = fm.boundingRect(QRect(c.room.left(), c.room.top(), c.room.width(), INT_MAX / 4), flags, text);
    if (c.alignment & Qt::AlignVCenter)
        r.moveTop(c.room.top() + (c.room.height() - r.height()) / 2);
    else if (c.alignment & Qt::AlignBottom)
        r.moveBottom(c.room.bottom());
    return r;
}

// The lines a wrapping caption is broken into in its room.
QStringList wrappedLines(const Caption& c) {
    QStringList out;
    for (const QString& paragraph : c.text.split(u'\n')) {
        QTextLayout layout(paragraph, c.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(c.room.width());
            out << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

// A caption that points with arrows ("<---- Blind? ---->") broken so that an arrow stands on a line of its
// own, apart from the words it points from.
QString brokenArrowOf(const Caption& c) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]"));
    if (!c.wraps || !c.text.contains(QStringLiteral("<-")) || !c.text.contains(QStringLiteral("->")))
        return {};
    const QStringList lines = wrappedLines(c);
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty() && !line.contains(word))
            return QStringLiteral("the arrow \"%1\" stands apart from its words").arg(line.trimmed());
    return {};
}

// What is wrong with a caption, or nothing.
QString cutOf(const Caption& c) {
    // A working control kept wholly out of sight shows nothing.
    if (!c.control->parentWidget()->rect().intersects(c.control->geometry())) return {};
    const QRect text = textRect(c);
    // A glyph's side bearing may touch the edge.
    if (text.width() > c.room.width() + 1)
        return QStringLiteral("needs %1 px of %2 wide").arg(text.width()).arg(c.room.width());
    if (text.height() > c.room.height())
        return QStringLiteral("needs %1 px of %2 high").arg(text.height()).arg(c.room.height());
    if (const QString arrow = brokenArrowOf(c); !arrow.isEmpty()) return arrow;
    // A control that reaches out of the panel or window around it is cut at that edge; one wholly outside is
    // a working control kept out of sight.
    const QRect parent = c.control->parentWidget()->rect();
    const QRect shown = text.translated(c.control->pos());
    if (parent.intersects(c.control->geometry()) && !parent.contains(shown))
        return QStringLiteral("reaches out of its panel (%1,%2 %3x%4 in %5x%6)")
            .arg(shown.x())
            .arg(shown.y())
            .arg(shown.width())
            .arg(shown.height())
            .arg(parent.width())
            .arg(parent.height());
    return {};
}

// Read-only texts of several lines that the program writes: every line fits the width, and a box without a
// scroll bar holds them all.
QString cutOf(const QPlainTextEdit* box) {
    const QFontMetrics fm(box->font());
    const int margin = int(box->document()->documentMargin());
    // The room inside the frame, less a scroll bar that is always there (the viewport is laid out only when
    // the window is shown).
    const int bar = box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                        ? box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box)
                        : 0;
    const int width = box->contentsRect().width() - bar - 2 * margin;
    for (const QString& line : box->toPlainText().split(u'\n'))
        if (fm.horizontalAdvance(line) > width)
            return QStringLiteral("line \"%1\" needs %2 px of %3 wide")
                .arg(line)
                .arg(fm.horizontalAdvance(line))
                .arg(width);
    if (box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) return {};
    const int lines = box->document()->blockCount();
    const int height = box->contentsRect().height() - 2 * margin;
    if (fm.lineSpacing() * lines > height)
        return QStringLiteral("%1 lines need %2 px of %3 high")
            .arg(lines)
            .arg(fm.lineSpacing() * lines)
            .arg(height);
    return {};
}

// The items of a list to choose from that its text portion cannot show whole: the text portion shows the end
// of a text too long for it ("ead of House").
QString cutOf(const vb::ComboBox* list) {
    QStyleOptionComboBox o;
    o.initFrom(list);
    o.editable = true;
    o.frame = true;
    const int room =
        list->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, list).width();
    const QFontMetrics fm(list->font());
    for (int i = 0; i < list->ListCount(); ++i) {
        // The text portion keeps two pixels clear at either side.
        const int needs = fm.horizontalAdvance(list->List(i)) + 4;
        if (needs > room)
            return QStringLiteral("item \"%1\" needs %2 px of %3").arg(list->List(i)).arg(needs).arg(room);
    }
    return {};
}

// The rows of a list that it cannot show whole: a row's text, kept clear of the row's edges, fits the width
// the list leaves beside its scroll bar.
QString cutOf(const vb::ListBox* list) {
    const QStyle* style = list->style();
    int room = list->contentsRect().width();
    const int rows = list->ListCount() * list->sizeHintForRow(0);
    if (list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
        (list->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && rows > list->contentsRect().height()))
        room -= style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const QFontMetrics fm(list->font());
    for (int i = 0; i < list->ListCount(); ++i) {
        const int needs = fm.horizontalAdvance(list->List(i)) + margins;
        if (needs > room)
            return QStringLiteral("row \"%1\" needs %2 px of %3").arg(list->List(i)).arg(needs).arg(room);
    }
    return {};
}

// The height that lines of text take as they are drawn, a line's pitch rounded as drawing rounds it.
int linesHeight(const QFontMetrics& fm, const QStringList& lines) {
    if (lines.isEmpty()) return 0;
    return fm
        .boundingRect(QRect(0, 0, INT_MAX / 4, INT_MAX / 4), Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'))
        .height();
}

// Where a caption's words stand, in its panel's coordinates: a caption of explicit lines by line, and within
// a line by the runs of text that wide gaps of blanks keep apart; a wrapping caption as one block.
// With `glyphs`, a line's runs reach only as high and low as their glyphs do, not the font's whole height.
std::vector<QRect> inks(const Caption& c, bool glyphs = false) {
    const QRect block = textRect(c);
    if (c.wraps) return {block.translated(c.control->pos())};
    std::vector<QRect> out;
    const QFontMetrics fm(c.font);
    const QStringList lines = c.text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineWidth = fm.horizontalAdvance(lines[i]);
        int left = block.left();
        if (c.alignment & Qt::AlignRight)
            left = c.room.right() + 1 - lineWidth;
        else if (c.alignment & Qt::AlignHCenter)
            left = c.room.left() + (c.room.width() - lineWidth) / 2;
        static const QRegularExpression run(QStringLiteral("\\S+(?: \\S+)*"));
        for (auto m = run.globalMatch(lines[i]); m.hasNext();) {
            const auto r = m.next();
            const int x = left + fm.horizontalAdvance(lines[i].left(r.capturedStart()));
            QRect ink(x, block.top() + linesHeight(fm, lines.mid(0, i)), fm.horizontalAdvance(r.captured()),
                      fm.height());
            if (glyphs) {
                const QRect tight = fm.tightBoundingRect(r.captured());
                ink.setTop(ink.top() + fm.ascent() + tight.top());
                ink.setHeight(tight.height());
            }
            out.push_back(ink.translated(c.control->pos()));
        }
    }
    return out;
}

bool overlaps(const std::vector<QRect>& a, const std::vector<QRect>& b) {
    for (const QRect& x : a)
        for (const QRect& y : b)
            if (x.intersects(y)) return true;
    return false;
}

// Captions of one panel whose texts run into each other.
QStringList collisions(const std::vector<Caption>& captions) {
    QStringList out;
    for (size_t i = 0; i < captions.size(); ++i) {
        for (size_t j = i + 1; j < captions.size(); ++j) {
            const Caption &a = captions[i], &b = captions[j];
            if (a.control->parentWidget() != b.control->parentWidget()) continue;
            if (a.control->isHidden() || b.control->isHidden()) continue;
            if (a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty()) continue;
            if (overlaps(inks(a), inks(b)))
                out << a.name + u'/' + b.name + QStringLiteral(": \"") + a.text +
                           QStringLiteral("\" and \"") + b.text + u'"';
        }
    }
    return out;
}

// A sibling that shows something of its own wherever it lies: an entry box, a list, a button, a picture, a
// label with a background of its own.
bool showsItself(const QWidget* w) {
    if (const auto* image = dynamic_cast<const vb::Image*>(w)) return image->hasPicture();
    // A check box or option button shows its box and caption only, which the collisions see.
    if (dynamic_cast<const vb::CheckBox*>(w) || dynamic_cast<const vb::OptionButton*>(w)) return false;
    if (dynamic_cast<const vb::Label*>(w) || dynamic_cast<const vb::Frame*>(w))
        return w->autoFillBackground();
    return dynamic_cast<const vb::Control*>(w) != nullptr;
}

// The lines a sibling draws around itself: a bordered label's or a panel's frame.
std::vector<QRect> borderLines(const QWidget* w) {
    const auto* frame = qobject_cast<const QFrame*>(w);
    const bool bordered = (frame && frame->frameWidth() > 0 && dynamic_cast<const vb::Label*>(w)) ||
                          dynamic_cast<const vb::Frame*>(w);
    if (!bordered) return {};
    const QRect g = w->geometry();
    return {QRect(g.left(), g.top(), g.width(), 1), QRect(g.left(), g.bottom(), g.width(), 1),
            QRect(g.left(), g.top(), 1, g.height()), QRect(g.right(), g.top(), 1, g.height())};
}

// Captions that something else lies over: a control or picture above the caption, a control below it that
// the caption's text is drawn over (a panel or picture behind a caption is its background), or the border
// of another control through its text.
QStringList covered(const std::vector<Caption>& captions) {
    QStringList out;
    for (const Caption& c : captions) {
        const QWidget* panel = c.control->parentWidget();
        if (c.text.trimmed().isEmpty() || c.control->isHidden() ||
            !panel->rect().intersects(c.control->geometry()))
            continue;
        const std::vector<QRect> ink = inks(c, true);
        const QObjectList order = panel->children();
        const qsizetype own = order.indexOf(const_cast<QWidget*>(c.control));
        for (qsizetype i = 0; i < order.size(); ++i) {
            const auto* other = qobject_cast<const QWidget*>(order[i]);
            if (!other || other == c.control || other->isHidden()) continue;
            QString how;
            const bool above = i > own;
            const bool background = dynamic_cast<const vb::Label*>(other) ||
                                    dynamic_cast<const vb::Image*>(other) ||
                                    dynamic_cast<const vb::Frame*>(other);
            if (showsItself(other) && (above || !background) && overlaps(ink, {other->geometry()}))
                how = above ? QStringLiteral("lies under ") : QStringLiteral("is drawn over ");
            else if (overlaps(ink, borderLines(other)))
                how = QStringLiteral("is crossed by the border of ");
            if (!how.isEmpty())
                out << c.name + u'/' + controlName(other) + QStringLiteral(": \"") + c.text +
                           QStringLiteral("\" ") + how + controlName(other);
        }
    }
    return out;
}

// Every finding of a window, as "window.control "caption": what is wrong".
QStringList findings(const QString& window, const QWidget* w, const std::set<QString>& exceptions) {
    QStringList out;
    const std::vector<Caption> captions = captionsOf(w);
    for (const Caption& c : captions) {
        if (c.text.isEmpty() || exceptions.count(window + u'.' + c.name)) continue;
        const QString cut = cutOf(c);
        if (!cut.isEmpty())
            out << window + u'.' + c.name + QStringLiteral(" \"") + c.text + QStringLiteral("\": ") + cut;
    }
    for (const QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) {
        if (!box->isReadOnly() || box->toPlainText().isEmpty() ||
            exceptions.count(window + u'.' + controlName(box)))
            continue;
        const QString cut = cutOf(box);
        if (!cut.isEmpty()) out << window + u'.' + controlName(box) + QStringLiteral(": ") + cut;
    }
    for (const vb::ComboBox* list : w->findChildren<vb::ComboBox*>()) {
        if (exceptions.count(window + u'.' + controlName(list))) continue;
        const QString cut = cutOf(list);
        if (!cut.isEmpty()) out << window + u'.' + controlName(list) + QStringLiteral(": ") + cut;
    }
    // Folder and file lists name this machine's folders: only the lists of the windows' own rows.
    for (const QListWidget* widget : w->findChildren<QListWidget*>()) {
        const auto* list = dynamic_cast<const vb::ListBox*>(widget);
        if (!list || exceptions.count(window + u'.' + controlName(list)) ||
            !list->parentWidget()->rect().intersects(list->geometry()))
            continue;
        const QString cut = cutOf(list);
        if (!cut.isEmpty()) out << window + u'.' + controlName(list) + QStringLiteral(": ") + cut;
    }
    for (const QString& c : collisions(captions) + covered(captions))
        if (!exceptions.count(window + u'.' + c.section(u':', 0, 0))) out << window + u'.' + c;
    return out;
}

class Captions : public AppTest {};

// While it lives, the application is as a companion program starts it, with nothing of our look yet: a style
// object of its own, the desktop's font and no faces put in place of the windows' fonts.
struct BareApplication {
    BareApplication() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        for (const QString& family : QFont::substitutions())
            QFont::removeSubstitutions(family);
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    }
    ~BareApplication() { vb::applyProgramStyle(); }
    BareApplication(const BareApplication&) = delete;
    BareApplication& operator=(const BareApplication&) = delete;
};

TEST_F(Captions, EveryCaptionOfEveryWindowCanBeReadWhole) {
    // Deliberate exceptions, each with its reason.
    const std::set<QString> exceptions = {
        // The drive lists name this machine's mount points.
        "vdlcopy.Drive1",
        "vdlcopy.Drive2",
    };
    // The about box's web links show the help pages of the installed program folder.
    writeFile(
        configFolder() + QStringLiteral("vendrel.ini"),
        "[Web]\r\nMainHost=file:///opt/vendrel-2016/web\r\nProductHost=file:///opt/vendrel-2016/web\r\n");
    start();
    QStringList found;
    for (int n = 1; n < Forms::Count; ++n) {
        vb::Form& w = forms().window(n);
        if (n == 12) forms().Form12().Form_Activate(); // the folder lines
        found << findings(QStringLiteral("Form%1").arg(n), &w, exceptions);
    }
    // The information window builds the controls of a section when the section is chosen.
    Form4& info = forms().Form4();
    for (int row = 0; row < info.List1->ListCount(); ++row) {
        info.List1->setListIndex(row);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        found << findings(QStringLiteral("Form4"), &info, exceptions);
    }
    found.removeDuplicates();
    // The companion programs start their windows without the main program's set-up.
    const BareApplication companion;
    {
        vdlwpselect::Form1 selector{wp::ScanSources{}};
        found << findings(QStringLiteral("vdlwpselect"), &selector, exceptions);
    }
    {
        Updater updater;
        updater.Form_Load();
        updater.Timer1.stop();
        found << findings(QStringLiteral("Updater"), &updater, exceptions);
        // As a run that updated files leaves it: the summary, "Check Again" and the start button shown.
        updater.Label1->setCaption(QStringLiteral("Successfully connected to the Brisko && Tamber server."));
        updater.Label5->setCaption(QStringLiteral(" 12 files updated \r\n 3 file(s) failed to update"));
        updater.Command1->setCaption(QStringLiteral("CLICK HERE TO START THE VENDREL"));
        for (vb::Control* c :
             std::initializer_list<vb::Control*>{updater.Label5, updater.Command1, updater.Label7})
            c->setVisible(true);
        found << findings(QStringLiteral("Updater"), &updater, exceptions);
        // As a run that found every file current leaves it: the countdown in the status text.
        updater.Label1->setCaption(
            QStringLiteral("Successfully connected to the Brisko && Tamber server.\r\n\r\n "
                           "All your files are current. \r\n\r\nThe program will "
                           "automatically launch in 6 seconds."));
        updater.Label5->setCaption(QString());
        found << findings(QStringLiteral("Updater"), &updater, exceptions);
    }
    {
        VdlCopy copier(programFolder(), home(), home());
        found << findings(QStringLiteral("vdlcopy"), &copier, exceptions);
        // Without last year's folder the picture fills the window's lower part, behind the controls.
        VdlCopy withoutLastYear(programFolder(), home() + QStringLiteral("/2015 Vendrel"), home());
        EXPECT_TRUE(withoutLastYear.Image1->hasPicture());
        found << findings(QStringLiteral("vdlcopy"), &withoutLastYear, exceptions);
    }
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace

namespace {

// The look is put in place once per program: building every window, the companion programs' too, keeps the
// application's style object (setting it again would re-polish every widget there is, at every window).
TEST_F(Captions, BuildingTheWindowsKeepsTheLookOnceApplied) {
    const QPointer<QStyle> style = QApplication::style();
    const QFont font = QApplication::font();
    start();
    for (int n = 1; n < Forms::Count; ++n)
        forms().window(n);
    Form4& info = forms().Form4();
    for (int row = 0; row < info.List1->ListCount(); ++row)
        info.List1->setListIndex(row);
    {
        vdlwpselect::Form1 selector{wp::ScanSources{}};
        Updater updater;
        VdlCopy copier(programFolder(), home(), home());
    }
    EXPECT_TRUE(style);
    EXPECT_EQ(QApplication::style(), style.data());
    EXPECT_EQ(QApplication::font(), font);
}

} // namespace

namespace {

// The updater's start button and links stand where the window was designed to show them, and the selector's
// heading is centred in its border.
TEST_F(Captions, TheCompanionWindowsKeepTheirPlaces) {
    Updater updater;
    const struct {
        const vb::Control* control;
        int left, top, width, height;
    } places[] = {
        {updater.Command1, 210, 2520, 6840, 375},
        {updater.Command4, 2475, 1980, 2535, 375},
        {updater.List1, 420, 525, 5580, 1815},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.control->Name.toStdString());
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        EXPECT_EQ(p.control->Width(), p.width);
        EXPECT_EQ(p.control->Height(), p.height);
    }
    EXPECT_EQ(std::pair(updater.Label6->Left(), updater.Label6->Top()), std::pair(405, 3240));
    EXPECT_EQ(std::pair(updater.Label2->Left(), updater.Label2->Top()), std::pair(3870, 3285));

    vdlwpselect::Form1 selector{wp::ScanSources{}};
    EXPECT_EQ(selector.Label4->alignment(), Qt::AlignCenter);
    EXPECT_GT(selector.Label4->frameWidth(), 0);
}

} // namespace

namespace {

// The fixed pictures of the configuration window, the about box and the word-processor selector are there.
TEST_F(Captions, TheWindowsShowTheirOwnPictures) {
    start();
    EXPECT_TRUE(forms().Form17().Image1->hasPicture()); // no wallpaper chosen: its own
    Form12& about = forms().Form12();
    EXPECT_TRUE(about.Image1->hasPicture());
    EXPECT_TRUE(about.Image3->hasPicture());
    // The product's name and slogan lie over the tall picture.
    const QWidget* parent = about.Image3->parentWidget();
    const QList<QObject*> order = parent->children();
    EXPECT_GT(order.indexOf(about.Label11), order.indexOf(about.Image3));
    EXPECT_GT(order.indexOf(about.Label12), order.indexOf(about.Image3));

    vdlwpselect::Form1 selector{wp::ScanSources{}};
    selector.Form_Load();
    EXPECT_TRUE(selector.Image1->hasPicture());
    EXPECT_EQ(selector.Image1->geometry(), selector.rect());
}

} // namespace

namespace {

// The withholding order window packs many rows into its height: every control it shows lies inside the
// window and clear of every other, the wallpaper behind them aside.
TEST_F(Captions, TheWithholdingOrderWindowsControlsLieApartInsideIt) {
    start();
    Form21& w = forms().Form21();
    std::vector<const QWidget*> shown;
    for (const QWidget* c : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (c != w.Image2 && dynamic_cast<const vb::Control*>(c) && c->isVisibleTo(&w)) shown.push_back(c);
    ASSERT_GT(shown.size(), 60u);
    QStringList found;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (!w.rect().contains(shown[i]->geometry()))
            found << controlName(shown[i]) + QStringLiteral(" outside");
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                found << controlName(shown[i]) + u'/' + controlName(shown[j]);
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace

namespace {

// The affidavit panels' column headings stand over their columns: over the entry boxes each word begins over
// its box, and over a list each word lies over the character columns its field fills in the list's
// fixed-pitch rows.
TEST_F(Captions, TheAffidavitColumnHeadingsStandOverTheirColumns) {
    start();
    Form2& f = forms().Form2();
    // A box's columns, or columns first..last (one-based) of a list's rows, in the panel's pixels.
    auto box = [](const QWidget* b) { return std::pair{b->x(), b->x() + b->width()}; };
    auto columns = [](const vb::ListBox* list, int first, int last) {
        const int column = QFontMetrics(list->font()).horizontalAdvance(u'0');
        const int text = list->x() + list->frameWidth();
        return std::pair{text + (first - 1) * column, text + last * column};
    };
    struct Heading {
        const vb::Label* label;
        const char* word;
        std::pair<int, int> column;
        bool begins; // the word begins over its column, not only reaches over it
    };
    const Heading headings[] = {
        {f.Label4, "Description", box(f.Text3), true},
        {f.Label4, "Ownership", box(f.Combo1), true},
        {f.Label4, "Market Value", box(f.Text4), true},
        {f.Label4, "Encumbrance", box(f.Text5), true},
        {f.Label5, "Description", columns(f.List2, 1, 30), true},
        {f.Label5, "Ownership", columns(f.List2, 33, 33), false},
        {f.Label5, "Market Value", columns(f.List2, 36, 46), false},
        {f.Label5, "Encumbrance", columns(f.List2, 48, 58), false},
        {f.Label14, "Description", box(f.Text12), true},
        {f.Label14, "Monthly Amount", box(f.Text13), true},
        {f.Label17, "Description", box(f.Text14), true},
        {f.Label17, "Monthly Payment", box(f.Text15), true},
        {f.Label17, "Balance Due", box(f.Text16), true},
        {f.Label24, "Description", columns(f.List4, 1, 30), true},
        {f.Label24, "Monthly Payment", columns(f.List4, 33, 42), false},
        {f.Label24, "Balance Due", columns(f.List4, 45, 54), false},
    };
    for (const Heading& h : headings) {
        SCOPED_TRACE(controlName(h.label).toStdString() + " " + h.word);
        const QString caption = h.label->Caption();
        const QString word = QString::fromLatin1(h.word);
        ASSERT_EQ(caption.count(word), 1) << caption.toStdString();
        const QFontMetrics fm(h.label->font());
        const int left = h.label->x() + h.label->contentsRect().left() +
                         fm.horizontalAdvance(caption.left(caption.indexOf(word)));
        const int right = left + fm.horizontalAdvance(word);
        const auto [from, to] = h.column;
        if (h.begins) {
            EXPECT_GE(left, from);
            EXPECT_LT(left, to);
        } else {
            EXPECT_LT(left, to);
            EXPECT_GT(right, from);
        }
    }
}

} // namespace
