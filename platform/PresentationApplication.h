#pragma once

#include <QString>
#include <memory>

// The presentation application as the extraction and its checks drive it. Every failing
// operation throws AppError whose description names the file and, where there is one, the
// slide and the shape. Slide and shape numbers count from 1.
class PresentationApplication {
public:
    virtual ~PresentationApplication() = default;

    virtual QString name() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void open(const QString& fileName) = 0;
    virtual void setViewType(int viewType) = 0;
    virtual int slideCount() = 0;
    virtual int shapeCount(int slide) = 0;
    virtual QString shapeName(int slide, int shape) = 0;
    virtual void selectSlide(int slide) = 0;
    virtual void selectShape(int slide, int shape) = 0;
    // Puts the shape's picture on the program's clipboard.
    virtual void copyShape(int slide, int shape) = 0;
    virtual void quit() = 0;
};

// Creates or reaches the application, the way an automation server is created by class name.
class PresentationAutomation {
public:
    virtual ~PresentationAutomation() = default;

    // Starts the application or reaches the running one. Throws AppError when it cannot.
    virtual std::shared_ptr<PresentationApplication> create() = 0;
    // The running instance. Throws AppError when none runs.
    virtual std::shared_ptr<PresentationApplication> attach() = 0;
};
