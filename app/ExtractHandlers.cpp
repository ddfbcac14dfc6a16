// The extraction run started by "Start Extracting".
#include "Form1.h"
#include "services/Services.h"
#include "extract/ExtractionRun.h"
#include "extract/PictureBox.h"
#include "filelist/FileListView.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

void Form1::PushButton2_Click() {
    // The output choices are read from the controls at every picture.
    OutputChoices output{[this] { return Text1->text(); }, [this] { return Option2->isChecked(); },
                         [this] { return Slider1->value(); }};
    ExtractionRun(services_, *ListView1, *this, *Creator, std::move(output), Extracting).run();
}
