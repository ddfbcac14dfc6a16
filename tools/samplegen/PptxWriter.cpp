/*
 * Builds a minimal PresentationML package in memory and writes it out as a zip archive. write()
 * turns a Deck into one XML string per part through the builder functions, queues them with the
 * raw image bytes in a Parts list, and Parts::write stores them with libzip in the order they were
 * added. Relationship ids are hard-wired across the builders. The presentation refers to the
 * master as rId1, the theme as rId2 and the slides from rId3 on. Each slide refers to its layout
 * as rId1 and to its images from rId2 in picture order, so presentationXml, contentTypes and
 * slideXml must keep numbering the same way write() does.
 */
#include "PptxWriter.h"

#include <QFile>
#include <QMap>
#include <ctime>
#include <vector>
#include <zip.h>

namespace pptxwriter {

namespace {

// Prefix to which relationship() appends a short type name, so "slide" becomes the full
// relationship type URI.
const QString relNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// Declares the a, r and p prefixes on the root element of the slide, master, layout and
// presentation parts.
const QString nsDecl = QStringLiteral(
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"");
const QString xmlHead =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

// toHtmlEscaped turns &, <, > and double quotes into entities, so the result can go into an
// attribute value as well as element text.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Builds one Relationship element: id 3, type "slide" and target "slides/slide1.xml" give
// Id="rId3" and a Type of relNs plus "/slide". Only types under relNs can be built this way.
QString relationship(int id, const QString& type, const QString& target) {
    return QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/%3\" Target=\"%4\"/>")
        .arg(id)
        .arg(relNs, type, target);
}

// Joins the entries with no separator and wraps them in a complete .rels document.
QString relationships(const QStringList& entries) {
    return xmlHead +
           QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                          "relationships\">") +
           entries.join(QString()) + QStringLiteral("</Relationships>");
}

// Frame values are written unchanged, so they must already be in EMU. rot is in 60000ths of a
// degree, so a rotation of 90 becomes rot="5400000". rot and flipH are left out entirely when they
// are zero or false.
QString transform(const QRect& frame, double rotation = 0, bool flip = false) {
    QString attributes;
    if (rotation != 0)
        attributes += QStringLiteral(" rot=\"%1\"").arg(qRound64(rotation * 60000));
    if (flip)
        attributes += QStringLiteral(" flipH=\"1\"");
    return QStringLiteral(
               "<a:xfrm%1><a:off x=\"%2\" y=\"%3\"/><a:ext cx=\"%4\" cy=\"%5\"/></a:xfrm>")
        .arg(attributes)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// Non-visual and transform properties of a shape tree's root group, which takes cNvPr id 1.
// slideXml therefore numbers its shapes from 2 so that ids stay unique within a slide.
const QString emptyGroup = QStringLiteral(
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" "
    "y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>");

QString slideXml(const Slide& slide, int firstImageRel) {
    QString shapes;
    // One counter runs through all three loops: two rectangles and one text box get ids 2, 3 and
    // 4.
    int id = 2;
    // The integer id fills %1 on its own; the three strings then fill %2 to %4 in a single
    // multi-argument call.
    for (const FilledRectangle& rectangle : slide.rectangles)
        shapes +=
            QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr/><p:nvPr/>"
                           "</p:nvSpPr><p:spPr>%3<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
                           "<a:solidFill><a:srgbClr val=\"%4\"/></a:solidFill><a:ln><a:noFill/>"
                           "</a:ln></p:spPr></p:sp>")
                .arg(id++)
                .arg(escaped(rectangle.name), transform(rectangle.frame), rectangle.rgb);
    // Text runs are bold, dark and in a fixed typeface. sz is in hundredths of a point, so the
    // default pointSize of 28 gives sz="2800". spAutoFit lets the box height follow the text.
    for (const TextBox& text : slide.texts)
        shapes += QStringLiteral(
                      "<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr "
                      "txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>%3<a:prstGeom prst=\"rect\">"
                      "<a:avLst/></a:prstGeom><a:noFill/></p:spPr><p:txBody><a:bodyPr "
                      "wrap=\"square\" rtlCol=\"0\"><a:spAutoFit/></a:bodyPr><a:lstStyle/>"
                      "<a:p><a:r><a:rPr lang=\"en-GB\" sz=\"%4\" b=\"1\" dirty=\"0\"><a:solidFill>"
                      "<a:srgbClr val=\"203040\"/></a:solidFill><a:latin typeface=\"Liberation "
                      "Sans\"/></a:rPr><a:t>%5</a:t></a:r></a:p></p:txBody></p:sp>")
                      .arg(id++)
                      .arg(escaped(text.name), transform(text.frame))
                      .arg(text.pointSize * 100)
                      .arg(escaped(text.text));
    // Image rIds count up from firstImageRel in picture order, so the second picture on a slide
    // uses rId3 when called with 2.
    int rel = firstImageRel;
    for (const Picture& picture : slide.pictures) {
        QString crop;
        // srcRect is written only when some side is cropped. Otherwise the empty crop string fills
        // %5 and the whole picture is shown.
        if (picture.cropLeft || picture.cropTop || picture.cropRight || picture.cropBottom)
            crop = QStringLiteral("<a:srcRect l=\"%1\" t=\"%2\" r=\"%3\" b=\"%4\"/>")
                       .arg(picture.cropLeft)
                       .arg(picture.cropTop)
                       .arg(picture.cropRight)
                       .arg(picture.cropBottom);
        // stretch with fillRect scales the image, after any crop, to fill the frame.
        // noChangeAspect keeps editors from distorting it.
        shapes +=
            QStringLiteral("<p:pic><p:nvPicPr><p:cNvPr id=\"%1\" name=\"%2\" descr=\"%3\"/>"
                           "<p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/>"
                           "</p:nvPicPr><p:blipFill><a:blip r:embed=\"rId%4\"/>%5<a:stretch>"
                           "<a:fillRect/></a:stretch></p:blipFill><p:spPr>%6<a:prstGeom "
                           "prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>")
                .arg(id++)
                .arg(escaped(picture.name), escaped(picture.description))
                .arg(rel++)
                .arg(crop, transform(picture.frame, picture.rotation, picture.flipHorizontal));
    }
    // The root group must open the shape tree before any shape. masterClrMapping makes the slide
    // use the master's colour map.
    return xmlHead + QStringLiteral("<p:sld %1><p:cSld><p:spTree>").arg(nsDecl) + emptyGroup +
           shapes +
           QStringLiteral(
               "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>");
}

// ("accent1", "1F6FB2") gives <a:accent1><a:srgbClr val="1F6FB2"/></a:accent1>.
QString schemeColour(const QString& name, const QString& rgb) {
    return QStringLiteral("<a:%1><a:srgbClr val=\"%2\"/></a:%1>").arg(name, rgb);
}

// Theme part with twelve scheme colours and the same font for major and minor text. Each of the
// fill, line, effect and background style lists gets three entries.
QString themeXml() {
    const QString colours = schemeColour(QStringLiteral("dk1"), QStringLiteral("000000")) +
                            schemeColour(QStringLiteral("lt1"), QStringLiteral("FFFFFF")) +
                            schemeColour(QStringLiteral("dk2"), QStringLiteral("203040")) +
                            schemeColour(QStringLiteral("lt2"), QStringLiteral("EEF2F6")) +
                            schemeColour(QStringLiteral("accent1"), QStringLiteral("1F6FB2")) +
                            schemeColour(QStringLiteral("accent2"), QStringLiteral("F28E2B")) +
                            schemeColour(QStringLiteral("accent3"), QStringLiteral("59A14F")) +
                            schemeColour(QStringLiteral("accent4"), QStringLiteral("E15759")) +
                            schemeColour(QStringLiteral("accent5"), QStringLiteral("76B7B2")) +
                            schemeColour(QStringLiteral("accent6"), QStringLiteral("B07AA1")) +
                            schemeColour(QStringLiteral("hlink"), QStringLiteral("0563C1")) +
                            schemeColour(QStringLiteral("folHlink"), QStringLiteral("954F72"));
    // East Asian and complex-script typefaces are left empty; only the Latin one is named.
    const QString font =
        QStringLiteral("<a:latin typeface=\"Liberation Sans\"/><a:ea typeface=\"\"/>"
                       "<a:cs typeface=\"\"/>");
    const QString fill = QStringLiteral("<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>");
    // %1 is the line width in EMU. The three styles below use 6350, 12700 and 19050, which are
    // 0.5, 1 and 1.5 pt at 12700 EMU per point.
    const QString line = QStringLiteral("<a:ln w=\"%1\"><a:solidFill><a:schemeClr val=\"phClr\"/>"
                                        "</a:solidFill></a:ln>");
    const QString effect = QStringLiteral("<a:effectStyle><a:effectLst/></a:effectStyle>");
    return xmlHead +
           QStringLiteral(
               "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "name=\"Samples\"><a:themeElements><a:clrScheme name=\"Samples\">") +
           colours + QStringLiteral("</a:clrScheme><a:fontScheme name=\"Samples\"><a:majorFont>") +
           font + QStringLiteral("</a:majorFont><a:minorFont>") + font +
           QStringLiteral(
               "</a:minorFont></a:fontScheme><a:fmtScheme name=\"Samples\"><a:fillStyleLst>") +
           fill + fill + fill + QStringLiteral("</a:fillStyleLst><a:lnStyleLst>") + line.arg(6350) +
           line.arg(12700) + line.arg(19050) + QStringLiteral("</a:lnStyleLst><a:effectStyleLst>") +
           effect + effect + effect + QStringLiteral("</a:effectStyleLst><a:bgFillStyleLst>") +
           fill + fill + fill +
           QStringLiteral("</a:bgFillStyleLst></a:fmtScheme></a:themeElements><a:objectDefaults/>"
                          "<a:extraClrSchemeLst/></a:theme>");
}

// The master takes its background from the theme through bgRef and maps bg/tx to the theme
// colours. It lists the single layout as rId1, which matches the master's .rels built in write().
QString masterXml() {
    return xmlHead +
           QStringLiteral("<p:sldMaster %1><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr "
                          "val=\"bg1\"/></p:bgRef></p:bg><p:spTree>")
               .arg(nsDecl) +
           emptyGroup +
           QStringLiteral(
               "</p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" "
               "accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" "
               "accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" "
               "hlink=\"hlink\" folHlink=\"folHlink\"/><p:sldLayoutIdLst><p:sldLayoutId "
               "id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst><p:txStyles>"
               "<p:titleStyle/><p:bodyStyle/><p:otherStyle/></p:txStyles></p:sldMaster>");
}

// A blank layout with an empty shape tree that keeps the master's colours.
QString layoutXml() {
    return xmlHead +
           QStringLiteral(
               "<p:sldLayout %1 type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\"><p:spTree>")
               .arg(nsDecl) +
           emptyGroup +
           QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>"
                          "</p:sldLayout>");
}

// Slide ids start at 256 and their r:ids at rId3, so slide 0 gets id 256 and rId3. This matches
// the presentation rels built in write().
QString presentationXml(int slideCount) {
    QString slideIds;
    for (int i = 0; i < slideCount; ++i)
        slideIds += QStringLiteral("<p:sldId id=\"%1\" r:id=\"rId%2\"/>").arg(256 + i).arg(3 + i);
    return xmlHead +
           QStringLiteral(
               "<p:presentation %1 saveSubsetFonts=\"1\"><p:sldMasterIdLst><p:sldMasterId "
               "id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>%2"
               "</p:sldIdLst><p:sldSz cx=\"%3\" cy=\"%4\"/><p:notesSz cx=\"6858000\" "
               "cy=\"9144000\"/><p:defaultTextStyle/></p:presentation>")
               .arg(nsDecl, slideIds)
               .arg(slideWidth)
               .arg(slideHeight);
}

// Default entries cover the rels, xml, jpeg and png extensions. Every other part gets an Override
// by name, and those names must match what write() stores; slideCount 2 gives overrides for
// slide1.xml and slide2.xml. Media with any other extension would have no content type.
QString contentTypes(int slideCount) {
    QString overrides;
    const QString pml =
        QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");
    auto add = [&](const QString& part, const QString& type) {
        overrides +=
            QStringLiteral("<Override PartName=\"%1\" ContentType=\"%2\"/>").arg(part, type);
    };
    add(QStringLiteral("/ppt/presentation.xml"), pml + QStringLiteral("presentation.main+xml"));
    add(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"),
        pml + QStringLiteral("slideMaster+xml"));
    add(QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"),
        pml + QStringLiteral("slideLayout+xml"));
    add(QStringLiteral("/ppt/theme/theme1.xml"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"));
    for (int i = 1; i <= slideCount; ++i)
        add(QStringLiteral("/ppt/slides/slide%1.xml").arg(i), pml + QStringLiteral("slide+xml"));
    add(QStringLiteral("/docProps/core.xml"),
        QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    add(QStringLiteral("/docProps/app.xml"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));
    return xmlHead +
           QStringLiteral(
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/"
               "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
               "ContentType=\"application/xml\"/><Default Extension=\"jpeg\" "
               "ContentType=\"image/jpeg\"/><Default Extension=\"png\" "
               "ContentType=\"image/png\"/>") +
           overrides + QStringLiteral("</Types>");
}

// The title is escaped. Creator and creation time are fixed text, so the part does not depend on
// when it is generated.
QString coreXml(const QString& title) {
    return xmlHead +
           QStringLiteral(
               "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/"
               "metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
               "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>%1</dc:title>"
               "<dc:creator>Velbrook</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">"
               "2021-08-31T00:00:00Z</dcterms:created></cp:coreProperties>")
               .arg(escaped(title));
}

// Extended properties that record only the application name and the slide count.
QString appXml(int slideCount) {
    return xmlHead +
           QStringLiteral(
               "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "extended-properties\"><Application>slidelifter sample maker</Application>"
               "<Slides>%1</Slides></Properties>")
               .arg(slideCount);
}

// The parts of one package, in the order they are stored.
class Parts {
public:
    // Parts are stored in the order they are added. The QString overload encodes to UTF-8,
    // matching the encoding named in xmlHead.
    void add(const QString& name, const QByteArray& bytes) { parts_.push_back({name, bytes}); }
    void add(const QString& name, const QString& xml) { add(name, xml.toUtf8()); }

    // Creates or truncates the file, adds every part and closes the archive. On any failure it
    // sets *failure and returns false, so failure must not be null.
    bool write(const QString& path, QString* failure) const {
        int error = 0;
        zip_t* archive =
            zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive) {
            *failure = QStringLiteral("cannot create %1 (libzip error %2)").arg(path).arg(error);
            return false;
        }
        // A fixed date keeps regenerated samples byte for byte the same.
        const std::time_t stamp = 1630368000; // 2021-08-31
        for (const auto& [name, bytes] : parts_) {
            zip_source_t* source =
                zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            // A null source yields index -1, which takes the same failure path as a failed add.
            const zip_int64_t index =
                source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                       : -1;
            if (index < 0) {
                // A source that zip_file_add did not accept still belongs to the caller, so it is
                // freed here.
                if (source)
                    zip_source_free(source);
                *failure = QStringLiteral("cannot add %1: %2")
                               .arg(name, QString::fromUtf8(zip_strerror(archive)));
                // zip_discard drops the archive without writing anything.
                zip_discard(archive);
                return false;
            }
            // Parts named .jpeg are stored as they are. Everything else, PNG included, is deflated
            // at level 9.
            const bool compressed = !name.endsWith(QStringLiteral(".jpeg"));
            zip_set_file_compression(archive, zip_uint64_t(index),
                                     compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
            // Every entry gets the same fixed modification time.
            zip_file_set_mtime(archive, zip_uint64_t(index), stamp, 0);
        }
        // Data is only written at zip_close. If it fails, the archive is still open and has to be
        // discarded.
        if (zip_close(archive) != 0) {
            *failure = QStringLiteral("cannot write %1: %2")
                           .arg(path, QString::fromUtf8(zip_strerror(archive)));
            zip_discard(archive);
            return false;
        }
        return true;
    }

private:
    std::vector<std::pair<QString, QByteArray>> parts_;
};

} // namespace

// Builds every part in memory first and touches the file only in the final Parts::write call.
// [Content_Types].xml is added first, so it is the first entry in the archive.
bool write(const Deck& deck, const QString& path, QString* failure) {
    const int slideCount = int(deck.slides.size());
    Parts parts;
    parts.add(QStringLiteral("[Content_Types].xml"), contentTypes(slideCount));
    // The core-properties relationship is written out literally because its type lies under the
    // package namespace, which relationship() cannot produce from relNs.
    parts.add(
        QStringLiteral("_rels/.rels"),
        relationships(
            {relationship(1, QStringLiteral("officeDocument"),
                          QStringLiteral("ppt/presentation.xml")),
             QStringLiteral("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                            "package/2006/relationships/metadata/core-properties\" "
                            "Target=\"docProps/core.xml\"/>"),
             relationship(3, QStringLiteral("extended-properties"),
                          QStringLiteral("docProps/app.xml"))}));
    parts.add(QStringLiteral("docProps/core.xml"), coreXml(deck.title));
    parts.add(QStringLiteral("docProps/app.xml"), appXml(slideCount));
    parts.add(QStringLiteral("ppt/presentation.xml"), presentationXml(slideCount));
    // rId1 and rId2 are the master and theme. Slides follow from rId3, matching the r:ids in
    // presentationXml.
    QStringList presentationRels{
        relationship(1, QStringLiteral("slideMaster"),
                     QStringLiteral("slideMasters/slideMaster1.xml")),
        relationship(2, QStringLiteral("theme"), QStringLiteral("theme/theme1.xml"))};
    for (int i = 1; i <= slideCount; ++i)
        presentationRels.append(relationship(2 + i, QStringLiteral("slide"),
                                             QStringLiteral("slides/slide%1.xml").arg(i)));
    parts.add(QStringLiteral("ppt/_rels/presentation.xml.rels"), relationships(presentationRels));
    parts.add(QStringLiteral("ppt/slideMasters/slideMaster1.xml"), masterXml());
    // The layout is rId1, as masterXml's sldLayoutId expects, and the theme is rId2.
    parts.add(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
              relationships({relationship(1, QStringLiteral("slideLayout"),
                                          QStringLiteral("../slideLayouts/slideLayout1.xml")),
                             relationship(2, QStringLiteral("theme"),
                                          QStringLiteral("../theme/theme1.xml"))}));
    parts.add(QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), layoutXml());
    parts.add(QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
              relationships({relationship(1, QStringLiteral("slideMaster"),
                                          QStringLiteral("../slideMasters/slideMaster1.xml"))}));
    parts.add(QStringLiteral("ppt/theme/theme1.xml"), themeXml());

    // Counts images across the whole deck so media names stay unique: two pictures on slide 1 and
    // one on slide 2 become image1, image2 and image3.
    int imageNumber = 0;
    for (int i = 0; i < slideCount; ++i) {
        const Slide& slide = deck.slides[i];
        QStringList rels{relationship(1, QStringLiteral("slideLayout"),
                                      QStringLiteral("../slideLayouts/slideLayout1.xml"))};
        // Restarts at 2 for each slide because rId1 is the layout.
        int rel = 2;
        // The extension goes into the file name unchecked, so only "jpeg" and "png" get a content
        // type.
        for (const Picture& picture : slide.pictures) {
            const QString media =
                QStringLiteral("image%1.%2").arg(++imageNumber).arg(picture.extension);
            parts.add(QStringLiteral("ppt/media/") + media, picture.bytes);
            rels.append(
                relationship(rel++, QStringLiteral("image"), QStringLiteral("../media/") + media));
        }
        // The 2 passed here must match the starting value of rel above so picture rIds line up.
        parts.add(QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1), slideXml(slide, 2));
        parts.add(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1),
                  relationships(rels));
    }
    return parts.write(path, failure);
}

} // namespace pptxwriter
