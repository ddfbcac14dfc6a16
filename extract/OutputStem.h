#pragma once

#include <QString>

// The presentation's file name without its last extension: "my.deck" for "/in/my.deck.pptx",
// "noext" for "/in.d/noext". Only the name after the last '/' is looked at.
QString presentationStem(const QString& presentationPath);

// Where picture `number` (counted from 1) of a presentation goes, without ".bmp" or ".jpg":
// the output folder text as it stands, the presentation's stem and the number, with every run
// of '/' made one. Nothing from the presentation's content takes part.
QString OutputStem(const QString& folderText, const QString& presentationPath, int number);
