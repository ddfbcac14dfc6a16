/*
 * Gives names to the numeric EMF record types as they appear in each record's 32-bit type field
 * (the numbering of the published EMF format), so the readers can switch on names rather than bare
 * numbers. emfRecordName goes the other way, turning a type into text for messages. Gaps in the
 * numbering are simply types that have no name here.
 */
#pragma once

#include <QString>

namespace deck::metafile {

// EMF record types this program reads.
namespace emr {
// Every EMF file starts with a record of this type.
inline constexpr quint32 header = 1;
inline constexpr quint32 polyBezier = 2;
inline constexpr quint32 polygon = 3;
inline constexpr quint32 polyline = 4;
inline constexpr quint32 polyBezierTo = 5;
inline constexpr quint32 polylineTo = 6;
inline constexpr quint32 polyPolyline = 7;
inline constexpr quint32 polyPolygon = 8;
// The window and viewport origins and extents (9 to 12), together with the map mode (17), set how
// logical coordinates map onto the device.
inline constexpr quint32 setWindowExtEx = 9;
inline constexpr quint32 setWindowOrgEx = 10;
inline constexpr quint32 setViewportExtEx = 11;
inline constexpr quint32 setViewportOrgEx = 12;
// Ends the record stream.
inline constexpr quint32 eof = 14;
inline constexpr quint32 setPixelV = 15;
inline constexpr quint32 setMapMode = 17;
inline constexpr quint32 setBkMode = 18;
inline constexpr quint32 setPolyFillMode = 19;
inline constexpr quint32 setRop2 = 20;
inline constexpr quint32 setTextAlign = 22;
inline constexpr quint32 setTextColor = 24;
inline constexpr quint32 setBkColor = 25;
inline constexpr quint32 offsetClipRgn = 26;
inline constexpr quint32 moveToEx = 27;
inline constexpr quint32 excludeClipRect = 29;
inline constexpr quint32 intersectClipRect = 30;
inline constexpr quint32 scaleViewportExtEx = 31;
inline constexpr quint32 scaleWindowExtEx = 32;
// Pairs with restoreDc; a restore returns to a state pushed by an earlier save.
inline constexpr quint32 saveDc = 33;
inline constexpr quint32 restoreDc = 34;
// These world-transform records change the transform that is applied before the window-to-viewport
// mapping.
inline constexpr quint32 setWorldTransform = 35;
inline constexpr quint32 modifyWorldTransform = 36;
inline constexpr quint32 selectObject = 37;
inline constexpr quint32 createPen = 38;
inline constexpr quint32 createBrushIndirect = 39;
inline constexpr quint32 deleteObject = 40;
inline constexpr quint32 angleArc = 41;
inline constexpr quint32 ellipse = 42;
inline constexpr quint32 rectangle = 43;
inline constexpr quint32 roundRect = 44;
inline constexpr quint32 arc = 45;
inline constexpr quint32 chord = 46;
inline constexpr quint32 pie = 47;
inline constexpr quint32 createPalette = 49;
inline constexpr quint32 lineTo = 54;
inline constexpr quint32 arcTo = 55;
inline constexpr quint32 polyDraw = 56;
inline constexpr quint32 setArcDirection = 57;
inline constexpr quint32 setMiterLimit = 58;
// Records from beginPath to endPath build a path instead of drawing. fillPath, strokePath,
// strokeAndFillPath and selectClipPath then use that path, and abortPath drops it.
inline constexpr quint32 beginPath = 59;
inline constexpr quint32 endPath = 60;
inline constexpr quint32 closeFigure = 61;
inline constexpr quint32 fillPath = 62;
inline constexpr quint32 strokeAndFillPath = 63;
inline constexpr quint32 strokePath = 64;
inline constexpr quint32 selectClipPath = 67;
inline constexpr quint32 abortPath = 68;
// An EMR_COMMENT whose data starts with the "EMF+" signature carries EMF+ records, which are
// handed from that signature on to summarizeEmfPlus and EmfPlusPlayer::play.
inline constexpr quint32 comment = 70;
inline constexpr quint32 fillRgn = 71;
inline constexpr quint32 frameRgn = 72;
inline constexpr quint32 paintRgn = 74;
inline constexpr quint32 extSelectClipRgn = 75;
inline constexpr quint32 bitBlt = 76;
inline constexpr quint32 stretchBlt = 77;
inline constexpr quint32 maskBlt = 78;
inline constexpr quint32 plgBlt = 79;
inline constexpr quint32 setDiBitsToDevice = 80;
inline constexpr quint32 stretchDiBits = 81;
inline constexpr quint32 extCreateFontIndirectW = 82;
inline constexpr quint32 extTextOutA = 83;
inline constexpr quint32 extTextOutW = 84;
// Types 85 to 92 draw as polyBezier to polyPolygon and polyDraw do, but they store each point as
// two 16-bit coordinates instead of 32-bit ones.
inline constexpr quint32 polyBezier16 = 85;
inline constexpr quint32 polygon16 = 86;
inline constexpr quint32 polyline16 = 87;
inline constexpr quint32 polyBezierTo16 = 88;
inline constexpr quint32 polylineTo16 = 89;
inline constexpr quint32 polyPolyline16 = 90;
inline constexpr quint32 polyPolygon16 = 91;
inline constexpr quint32 polyDraw16 = 92;
inline constexpr quint32 createMonoBrush = 93;
inline constexpr quint32 createDibPatternBrushPt = 94;
inline constexpr quint32 extCreatePen = 95;
inline constexpr quint32 polyTextOutA = 96;
inline constexpr quint32 polyTextOutW = 97;
inline constexpr quint32 createColorSpace = 99;
inline constexpr quint32 smallTextOut = 108;
inline constexpr quint32 alphaBlend = 114;
inline constexpr quint32 transparentBlt = 116;
inline constexpr quint32 gradientFill = 118;
inline constexpr quint32 createColorSpaceW = 122;
} // namespace emr

// The record's name for messages ("EMR_STRETCHDIBITS"), or its number when unknown.
QString emfRecordName(quint32 type);

} // namespace deck::metafile
