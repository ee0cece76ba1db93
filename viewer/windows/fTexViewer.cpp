/*
 * Shows each non-empty texture file the state lists as a tab, decoded once when the window is
 * built, and converts the selected file to another image format. FormCreate restores the window
 * bounds from a config file, decodes each file into a Texture that keeps its table slot and either
 * an image or an error, and adds a tab for it. ShowImage then puts that tab's picture or error
 * text into the label inside the scroll area. The label's event filter writes the pointer position
 * into the first status panel, while the second holds the picture size. Conversion reads the
 * source file from disk again, and FormClose writes the bounds back.
 */
#include "viewer/windows/fTexViewer.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "viewer/core/messages/MessageTexts.h"
#include "viewer/core/messages/StandardError.h"
#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/TextUtil.h"
#include "viewer/core/settings/TexViewBounds.h"
#include "viewer/core/state/UiPort.h"
#include "viewer/core/state/ViewerState.h"
#include "viewer/model/TextureLoading.h"
#include "viewer/windows/TextureImage.h"

namespace kestrel {
namespace {

// Alternating description and pattern fields separated by '|', the same form as the other file
// filters passed to the UiPort.
constexpr const char* kSaveFilter =
    "Windows Bitmap(*.bmp)|*.bmp|Jpeg(*.jpg)|*.jpg|ZSoft PCX(*.pcx)|*.pcx|Portable Network "
    "Graphics(*.png)|*.png|Pnm(*.pnm)|*.pnm|PhotoShop(*.psd)|*.psd|Raw Data(*.raw)|*.raw|Silicon "
    "Graphics(*.sgi)|*.sgi|Targa(*.tga)|*.tga|TIF(*.tif)|*.tif";

// The convert button's picture: an arrow between two frames.
QIcon ConvertIcon() {
    // The transparent fill leaves only the two frames and the arrow head visible on the toolbar.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(120, 170, 220));
    p.drawRect(QRectF(2.5, 2.5, 9, 9));
    p.setBrush(QColor(230, 160, 80));
    p.drawRect(QRectF(12.5, 12.5, 9, 9));
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(13, 4), QPointF(20, 4), QPointF(20, 11)}));
    return QIcon(pixmap);
}

std::filesystem::path BoundsFile(const ViewerState& state) {
    // FormCreate and FormClose both use this file, so the bounds read on opening are the ones
    // written on the last close.
    return state.Locations().ConfigFolder / "config_tex.cfg";
}

}  // namespace

DialogTitle::DialogTitle(const char* name, const QString& title, QObject* parent)
    : QObject(parent), title_(title) {
    // The object name is the one language files address; the title is read back through the title
    // property when the dialog is run.
    setObjectName(name);
}

QString PixelPositionText(int x, int y) {
    // %3d pads each coordinate to three columns: (5, 120) gives "Pixel:X=  5 |Y=120", so the text
    // keeps its width below 1000.
    return QString::asprintf("Pixel:X=%3d |Y=%3d", x, y);
}

TfTexView::TfTexView(ViewerState& state, UiPort& ui, QWidget* parent)
    : ToolWindow(state, ui, LanguageWindow::TexView, parent) {
    setObjectName("fTexView");
    setWindowTitle("Texture Viewer");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    N1 = MainMenu1->addMenu(QString::fromUtf8("Файл"));
    N1->setObjectName("N1");
    N2 = N1->addAction(QString::fromUtf8("Конвертировать текстуру..."));
    N2->setObjectName("N2");
    N2->setShortcut(QKeySequence("Ctrl+Alt+C"));
    N1->addSeparator()->setObjectName("N3");
    N4 = N1->addAction(QString::fromUtf8("Выход"));
    N4->setObjectName("N4");
    N4->setShortcut(QKeySequence("Ctrl+X"));
    connect(N2, &QAction::triggered, this, &TfTexView::ConvertTextureClick);
    connect(N4, &QAction::triggered, this, &TfTexView::ExitClick);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setToolTip(QString::fromUtf8("Конвертировать текстуру..."));
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setFixedHeight(29);
    TBconvert = ToolBar->addAction(ConvertIcon(), {});
    TBconvert->setObjectName("TBconvert");
    TBconvert->setToolTip(QString::fromUtf8("Конвертировать изображение"));
    connect(TBconvert, &QAction::triggered, this, &TfTexView::ConvertTextureClick);

    TabControl = new QTabBar(this);
    TabControl->setObjectName("TabControl");
    TabControl->setExpanding(false);
    connect(TabControl, &QTabBar::currentChanged, this, &TfTexView::TabControlChange);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setStyleSheet("QScrollArea { background-color: rgb(100, 100, 100); }");
    ScrollBox->viewport()->setStyleSheet("background-color: rgb(100, 100, 100);");
    // The label has no parent until the scroll area adopts it through setWidget.
    Image = new QLabel;
    Image->setObjectName("Image");
    Image->setCursor(Qt::CrossCursor);
    Image->setMouseTracking(true);
    Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The window filters the label's events to catch its mouse moves. Mouse tracking makes these
    // arrive without a pressed button.
    Image->installEventFilter(this);
    ScrollBox->setWidget(Image);
    // Not resizable: the label keeps the picture's size and the scroll area scrolls over it, so
    // one label pixel is one texture pixel.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    // Panel 0 takes the pointer position, and panel 1 the picture size.
    const int widths[] = {130, 90};
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(StatusBar);
        panels_[i]->setFixedWidth(widths[i]);
        StatusBar->addWidget(panels_[i]);
    }

    SaveDialog = new DialogTitle(
        "SaveDialog", QString::fromUtf8("Выберите формат и директорию для сохранения изображения"),
        this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar);
    layout->addWidget(TabControl);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(StatusBar);

    // Called last, once every widget it fills exists.
    FormCreate();
}

void TfTexView::FormCreate() {
    // move places the frame's corner and resize sets the client area, the same split FormClose
    // uses when it writes them.
    const TexViewBounds bounds = ReadTexViewBounds(BoundsFile(state_));
    move(bounds.left, bounds.top);
    resize(bounds.width, bounds.height);

    while (TabControl->count() > 0) TabControl->removeTab(0);
    textures_.clear();
    const auto& files = state_.LoadedTextureFiles.Files;
    for (int slot = 0; slot < int(files.size()); ++slot) {
        const std::string& path = files[std::size_t(slot)];
        if (path.empty()) continue;
        // slot keeps the index into Files, because skipped empty entries make tab numbers differ
        // from it.
        Texture texture{slot, {}, {}};
        TexturePicture decoded = LoadTexturePicture(TextureFileOnDisk(path), MessagesOf(state_));
        if (decoded.error) {
            texture.error = std::move(*decoded.error);
        } else {
            // Only the opaque display copy is kept; conversion decodes the file again.
            texture.image = OpaqueQImage(decoded.image);
        }
        textures_.push_back(std::move(texture));
        // Signals are blocked while the tab is added, so the first tab becoming current does not
        // run TabControlChange; the picture is shown once by ShowImage(0) below.
        const QSignalBlocker quiet(TabControl);
        TabControl->addTab(
            QString::fromStdString(DisplayText(FileNamePart(NativeSeparators(path)))));
    }
    // With no textures, index 0 is out of range and ShowImage clears the label and the size panel.
    ShowImage(0);
}

void TfTexView::ShowImage(int tab) {
    // Recorded even for an out-of-range tab, so ShownImageIndex reports what was asked for.
    shownIndex_ = tab;
    if (tab < 0 || tab >= int(textures_.size())) {
        Image->clear();
        Image->resize(0, 0);
        panels_[1]->clear();
        return;
    }
    const QImage& image = textures_[std::size_t(tab)].image;
    if (image.isNull()) {
        // The reason, as the gate or the reader gave it, names the file and what is wrong.
        const std::string& error = textures_[std::size_t(tab)].error;
        // The empty pixmap drops any earlier picture before the text replaces it, and adjustSize
        // fits the label to the text.
        Image->setPixmap({});
        Image->setText(QString::fromStdString(
            DisplayText(error.empty() ? std::string("Не удалось прочитать текстуру") : error)));
        Image->adjustSize();
        panels_[1]->clear();
        return;
    }
    Image->setPixmap(QPixmap::fromImage(image));
    Image->resize(image.size());
    // A 512 by 256 texture, for example, gives "512x256".
    panels_[1]->setText(QString::number(image.width()) + "x" + QString::number(image.height()));
}

QImage TfTexView::TabImage(int tab) const {
    if (tab < 0 || tab >= int(textures_.size())) return {};
    return textures_[std::size_t(tab)].image;
}

QString TfTexView::StatusPanel(int panel) const {
    return panel >= 0 && panel < 2 ? panels_[std::size_t(panel)]->text() : QString();
}

void TfTexView::TabControlChange() {
    const int tab = TabControl->currentIndex();
    // Skips the redraw when that tab is already shown.
    if (tab != shownIndex_) ShowImage(tab);
    shownIndex_ = tab;
}

bool TfTexView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image && event->type() == QEvent::MouseMove) {
        // The position is in the label's coordinates. The picture sits at the label's top-left at
        // one pixel per texture pixel, so these are texture pixel coordinates.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        panels_[0]->setText(PixelPositionText(at.x(), at.y()));
    }
    // The event is not consumed here, so the label still receives it.
    return ToolWindow::eventFilter(watched, event);
}

void TfTexView::ConvertTextureClick() {
    const int tab = TabControl->currentIndex();
    const auto& files = state_.LoadedTextureFiles.Files;
    const bool known = tab >= 0 && tab < int(textures_.size());
    // Tab to slot to path: the tab indexes textures_, and its slot indexes Files.
    const std::string source =
        known ? files[std::size_t(textures_[std::size_t(tab)].slot)] : std::string();
    if (source.empty()) {
        // The message names the tab number, which is -1 when the bar has no current tab.
        ui_.ShowMessage(kErrorCaption,
                        LocalMessage(state_, msg::kTextureSourceMissing, {std::to_string(tab)}),
                        MessageIcon::Error);
        return;
    }
    // The title comes from SaveDialog, which a language file can relabel; "png" is passed as the
    // default.
    const auto chosen = ui_.AskSaveFile(SaveDialog->title().toStdString(), kSaveFilter, "png");
    if (!chosen || chosen->empty()) return;

    std::string target = *chosen;
    auto type = ImageTypeForFileName(target);
    if (!type) {
        // The dialog gives the chosen filter's extension to a name typed without one; a name that
        // still has none is saved as PNG.
        target += ".png";
        type = ImageType::Png;
    }
    // An existing file stays as it is, and nothing is said.
    std::error_code ec;
    // exists with an error code returns false on failure, so an unreadable target counts as
    // absent.
    if (std::filesystem::exists(target, ec)) return;
    // The source is decoded again from disk, not taken from the tab's opaque copy.
    const TexturePicture picture =
        LoadTexturePicture(TextureFileOnDisk(source), MessagesOf(state_));
    if (picture.error) {
        ShowStandardError(ui_, *picture.error);
        return;
    }
    // SaveImage gives back an error text on failure and nothing on success.
    if (auto error = SaveImage(picture.image, *type, target, MessagesOf(state_))) {
        ShowStandardError(ui_, *error);
    }
}

void TfTexView::ExitClick() {
    close();
}

void TfTexView::FormClose() {
    // frameGeometry gives the corner including the window frame, matching what move takes; width
    // and height are the client size, matching resize.
    const QRect frame = frameGeometry();
    TexViewBounds bounds;
    bounds.top = frame.top();
    bounds.left = frame.left();
    bounds.width = width();
    bounds.height = height();
    // A failed write shows a message naming the bounds file instead of letting the exception
    // through.
    try {
        WriteTexViewBounds(BoundsFile(state_), bounds);
    } catch (const std::exception&) {
        ShowStandardError(
            ui_, LocalMessage(state_, msg::kWindowBoundsNotSaved, {BoundsFile(state_).string()}));
    }
}

}  // namespace kestrel
