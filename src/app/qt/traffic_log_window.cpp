/*
 * Shows a TrafficLog in a read-only text view, pulling new lines on a timer rather than per frame.
 * Showing the window attaches the log to the links and starts the timer; hiding or destroying it
 * detaches the log. Refresh keeps next_, the number of the first frame not yet shown, and appends
 * only what the log gained since then. The scroll bar's signals keep the view at its end while
 * atEnd_ holds.
 */
#include "app/qt/traffic_log_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <string>

#include "core/atomic_file.h"
#include "core/file_chooser.h"
#include "core/printable_text.h"
#include "core/prompter.h"
#include "core/save_target.h"

namespace tx {

namespace {

constexpr int kRefreshMs = 200;  // a few refreshes a second: frames come far faster than anyone reads
constexpr char kTextFilter[] = "Text files (*.txt)|*.TXT";

}  // namespace

TrafficLogWindow::TrafficLogWindow(TrafficLog& log, Attach attach, FileChooser& files, Prompter& prompter,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      log_(log),
      attach_(std::move(attach)),
      files_(files),
      prompter_(prompter),
      text_(new QPlainTextEdit(this)),
      pause_(new QPushButton(QStringLiteral("Pause"), this)),
      count_(new QLabel(this)),
      refresh_(new QTimer(this)) {
    setObjectName(QStringLiteral("TrafficLog"));
    setWindowTitle(QStringLiteral("TRAFFIC LOG"));
    text_->setObjectName(QStringLiteral("TrafficText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view drops its oldest lines past the ring's capacity, so it never holds more lines than
    // the log can.
    text_->setMaximumBlockCount(static_cast<int>(kTrafficLogCapacity));
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pause_->setObjectName(QStringLiteral("PauseBt"));
    pause_->setCheckable(true);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("ClearBt"));
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("CopyBt"));
    auto* save = new QPushButton(QStringLiteral("Save as text..."), this);
    save->setObjectName(QStringLiteral("SaveBt"));

    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{pause_, clear, copy, save}) buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(count_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(text_);
    resize(900, 420);

    connect(pause_, &QPushButton::toggled, this, [this](bool paused) {
        if (!paused) Refresh();  // what came meanwhile shows at once
    });
    connect(clear, &QPushButton::clicked, this, &TrafficLogWindow::ClearClick);
    connect(copy, &QPushButton::clicked, this, &TrafficLogWindow::CopyClick);
    connect(save, &QPushButton::clicked, this, &TrafficLogWindow::SaveClick);
    connect(refresh_, &QTimer::timeout, this, &TrafficLogWindow::Refresh);
    // Like a terminal: a view at its end follows the new frames (also while its range is first laid out),
    // one scrolled back stays where the operator put it.
    QScrollBar* bar = text_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { atEnd_ = value >= bar->maximum(); });
    // Growing the range leaves the value unchanged, so atEnd_ still says where the view was before
    // the new lines came.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (atEnd_) bar->setValue(maximum);
    });
    // The count shows before the first refresh.
    ShowCount();
}

TrafficLogWindow::~TrafficLogWindow() {
    // A window destroyed while shown still detaches the log here, since this class's hideEvent
    // cannot run once this destructor is done.
    if (attach_) attach_(nullptr);
}

void TrafficLogWindow::Open() {
    show();
    raise();
    activateWindow();
}

void TrafficLogWindow::showEvent(QShowEvent* event) {
    // Each showing attaches and restarts the timer, undone by hideEvent, so links feed the ring
    // only while the window is visible.
    if (attach_) attach_(&log_);
    refresh_->start(kRefreshMs);
    atEnd_ = true;  // opened, it shows the newest frames, and follows them until scrolled back
    Refresh();
    ScrollToEnd();
    QWidget::showEvent(event);
}

void TrafficLogWindow::ScrollToEnd() {
    // Setting the bar to its maximum fires valueChanged, which sets atEnd_ again.
    text_->moveCursor(QTextCursor::End);
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

bool TrafficLogWindow::FollowsNewFrames() const {
    const QScrollBar* bar = text_->verticalScrollBar();
    // True only when the remembered flag and the bar's current position both put the view at its
    // end.
    return atEnd_ && bar->value() >= bar->maximum();
}

void TrafficLogWindow::hideEvent(QHideEvent* event) {
    if (attach_) attach_(nullptr);
    refresh_->stop();
    QWidget::hideEvent(event);
}

void TrafficLogWindow::Refresh() {
    // While paused next_ does not move, so everything that came meanwhile is appended as soon as
    // the pause ends.
    if (pause_->isChecked()) return;
    // Takes the lines numbered from next_ on, then moves next_ past them: with next_ 5 and
    // NextNumber 9, frames 5 to 8 are appended and the next refresh starts at 9.
    const std::vector<std::string> lines = log_.LinesFrom(next_);
    next_ = log_.NextNumber();
    if (!lines.empty()) {
        // One joined block gives a single append per refresh; bytes are read as Latin-1, one
        // character each.
        QString block;
        for (const std::string& line : lines) {
            if (!block.isEmpty()) block += QLatin1Char('\n');
            block += QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
        }
        text_->appendPlainText(block);
    }
    ShowCount();
}

QString TrafficLogWindow::ShownText() const { return text_->toPlainText(); }

void TrafficLogWindow::ShowCount() {
    // The count is the log's, so it keeps rising while the view is paused.
    count_->setText(QString::number(log_.Size()) + QStringLiteral(" frames"));
}

void TrafficLogWindow::ClearClick() {
    // Empties the ring itself, not only the view, and moves next_ to the log's next number so no
    // cleared frame is pulled in again.
    log_.Clear();
    next_ = log_.NextNumber();
    text_->clear();
    ShowCount();
}

void TrafficLogWindow::CopyClick() {
    const QString selected = text_->textCursor().selectedText();
    // A selection across lines comes with paragraph separators in place of the line ends.
    QString copied = selected.isEmpty() ? text_->toPlainText() : selected;
    copied.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QApplication::clipboard()->setText(copied);
}

void TrafficLogWindow::SaveClick() {
    // No path means the choice was cancelled and nothing is written.
    const std::optional<std::string> path = ChooseSaveTarget(files_, kTextFilter, prompter_);
    if (!path) return;
    std::error_code error;
    // An existing file is replaced only once the operator agrees; an error from exists counts as
    // no file.
    if (std::filesystem::exists(*path, error) &&
        !prompter_.AskYesNo("Replace " + PrintableText(*path, kMessageLineLimit) + "?")) {
        return;
    }
    // Writes the log's own text, so frames that came during a pause are saved too.
    const std::string text = log_.Text();
    // A failed write is reported, with the path shortened for the message.
    if (!ReplaceFileContents(*path, text.data(), text.size())) {
        prompter_.ShowMessage("Cannot write " + PrintableText(*path, kMessageLineLimit));
    }
}

}  // namespace tx
