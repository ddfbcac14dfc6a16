#pragma once

#include <QCursor>
#include <QWidget>
#include <optional>

class FileListView;
class GuardedHandler;
class PictureBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
struct Services;

// The main window. Its controls are the program's shared state: the file list, the output
// folder text, the format options and the quality slider. Each user action is one handler.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Services& services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence; runs once, before the window is first shown.
    void Form_Load();

    Services& services() { return services_; }

    // The pointer the window shows: busy while a long action runs.
    bool isBusy() const;
    void setBusyPointer();
    void setDefaultPointer();
    void setCustomPointer();
    // The loaded hand pointer, if any.
    const std::optional<QCursor>& handPointer() const { return handPointer_; }

    // Sets an option button's state as the system does: True selects it (and runs its click
    // handler when it was not chosen); False clears it, so both may end up clear.
    static void setOptionValue(QRadioButton* option, bool value);

    // Controls, named as the window's design names them.
    FileListView* ListView1;
    QPushButton* PushButton1; // Add PowerPoint File(s)
    QPushButton* PushButton2; // Start Extracting
    QPushButton* PushButton3; // Help
    QPushButton* PushButton4; // Add All File(s) In Folder
    QPushButton* PushButton5; // Clear List
    QPushButton* PushButton6; // Load Sample/Example Files
    QPushButton* PushButton7; // ...
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QRadioButton* Option1; // BMP
    QRadioButton* Option2; // JPG
    QSlider* Slider1;
    QLineEdit* Text1;
    PictureBox* Creator;

    // True while an extraction run is in progress.
    bool Extracting = false;

public slots:
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void Text1_Change();
    void Option1_Click();
    void Option2_Click();
    void ListView1_DblClick();
    void ListView1_KeyDown(int key);
    void ListView1_OLEDragDrop(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void wireHandlers();
    void ApplySkin();
    void SetApplicationTitle();
    void loadHandPointer();
    // Stores both format options (steps 100 and 102 of their click handlers).
    void saveFormatOptions(GuardedHandler& handler);
    void Form_Unload();

    Services& services_;
    std::optional<QCursor> handPointer_;
};
