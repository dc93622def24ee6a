// The application's pictures and data files, embedded at build time. Each picture accessor
// loads its picture on the first call that finds it and returns the same shared picture ever
// after; while it cannot be loaded it returns the null picture and tries again next time.
#pragma once

#include "widgets/Picture.h"

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace ProjectPictures {

Picture AdvancedPreferences32();
Picture bookmark_folder();
Picture Pindle();
Picture hp();
Picture Metronome_Pic();
Picture printer();
Picture Update32();
Picture DownArrow();
Picture RightArrow();
Picture DownArrowGrey();
Picture RightArrowGrey();
Picture SmallR();
Picture SmallL();
Picture Harmovia128();
Picture piano();
Picture arrow_L();
Picture arrow_R();
Picture WhiteBK();
Picture SliderAKnobPressed();
Picture SliderAKnobNormal();
Picture SliderGKnobDisabled();
Picture SliderGRight();
Picture SliderGMiddle();
Picture SliderGLeft();
Picture SliderGKnobPressed();
Picture SliderGKnobNormal();
Picture volume_high();
Picture volume_low();

// The application icon at every size it is drawn at, for the windows.
QIcon AppIcon();

// A picture by file name ("hp.png"), cached like the accessors.
Picture Named(const QString& fileName);
// A picture file read afresh, not cached: for a ratio above 1 its twice-as-dense version
// ("name@2x.png") when there is one, at the same size in logical pixels.
Picture Load(const QString& fileName, qreal ratio);
// Every picture file name, in accessor order.
QStringList AllFileNames();

// The whole wood-texture archive, byte for byte; read once, empty when that read failed.
QByteArray PBlob();

// Makes, in the folder given second, a link to the file given first that bears the file's
// name. An existing entry of that name is never replaced.
void MakeAliasTo(const QStringList& args);

// Where the files are looked up (the embedded resources by default). Changing it forgets
// nothing that was already loaded.
void SetResourceFolder(const QString& folder);
QString ResourceFolder();

} // namespace ProjectPictures
