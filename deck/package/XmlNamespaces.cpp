#include "XmlNamespaces.h"

#include <array>
#include <utility>

namespace deck::package {

namespace {

// Namespaces of presentations and of the drawings, charts and documents that can sit in them, as
// current Office programs write them. Knowing one lets a reader ask for its elements; a markup
// compatibility choice needs more (see implementedPrefixes).
constexpr std::array<std::pair<std::string_view, std::string_view>, 60> knownNamespaces{{
    {"http://schemas.openxmlformats.org/package/2006/relationships", "rel"},
    {"http://schemas.openxmlformats.org/package/2006/content-types", "ct"},
    {"http://schemas.openxmlformats.org/presentationml/2006/main", "p"},
    {"http://purl.oclc.org/ooxml/presentationml/main", "p"},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", "a"},
    {"http://purl.oclc.org/ooxml/drawingml/main", "a"},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", "r"},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", "r"},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", "mc"},
    {"http://schemas.openxmlformats.org/drawingml/2006/picture", "pic"},
    {"http://purl.oclc.org/ooxml/drawingml/picture", "pic"},
    {"http://schemas.openxmlformats.org/drawingml/2006/chart", "c"},
    {"http://purl.oclc.org/ooxml/drawingml/chart", "c"},
    {"http://schemas.openxmlformats.org/drawingml/2006/diagram", "dgm"},
    {"http://purl.oclc.org/ooxml/drawingml/diagram", "dgm"},
    {"http://schemas.openxmlformats.org/drawingml/2006/lockedCanvas", "lc"},
    {"http://schemas.openxmlformats.org/officeDocument/2006/math", "m"},
    {"http://purl.oclc.org/ooxml/officeDocument/math", "m"},
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w"},
    {"http://schemas.openxmlformats.org/drawingml/2006/"
     "wordprocessingDrawing",
     "wp"},
    {"http://schemas.microsoft.com/office/powerpoint/2010/main", "p14"},
    {"http://schemas.microsoft.com/office/powerpoint/2012/main", "p15"},
    {"http://schemas.microsoft.com/office/powerpoint/2015/09/main", "p159"},
    {"http://schemas.microsoft.com/office/powerpoint/2015/10/main", "p1510"},
    {"http://schemas.microsoft.com/office/powerpoint/2015/main", "p16"},
    {"http://schemas.microsoft.com/office/powerpoint/2017/3/main", "p173"},
    {"http://schemas.microsoft.com/office/powerpoint/2017/10/main", "p1710"},
    {"http://schemas.microsoft.com/office/powerpoint/2018/4/main", "p184"},
    {"http://schemas.microsoft.com/office/powerpoint/2018/8/main", "p188"},
    {"http://schemas.microsoft.com/office/powerpoint/2019/12/main", "p1912"},
    {"http://schemas.microsoft.com/office/powerpoint/2020/02/main", "p202"},
    {"http://schemas.microsoft.com/office/powerpoint/2021/06/main", "p216"},
    {"http://schemas.microsoft.com/office/powerpoint/2022/03/main", "p223"},
    {"http://schemas.microsoft.com/office/powerpoint/2022/08/main", "p228"},
    {"http://schemas.microsoft.com/office/powerpoint/2013/main/command", "pc"},
    {"http://schemas.microsoft.com/office/drawing/2010/main", "a14"},
    {"http://schemas.microsoft.com/office/drawing/2012/main", "a15"},
    {"http://schemas.microsoft.com/office/drawing/2014/main", "a16"},
    {"http://schemas.microsoft.com/office/drawing/2016/11/main", "a1611"},
    {"http://schemas.microsoft.com/office/drawing/2016/SVG/main", "asvg"},
    {"http://schemas.microsoft.com/office/drawing/2018/hyperlinkcolor", "ahyp"},
    {"http://schemas.microsoft.com/office/drawing/2017/model3d", "am3d"},
    {"http://schemas.microsoft.com/office/drawing/2016/ink", "aink"},
    {"http://schemas.microsoft.com/office/drawing/2017/decorative", "adec"},
    {"http://schemas.microsoft.com/office/drawing/2021/classification", "aclsh"},
    {"http://schemas.microsoft.com/office/drawing/2008/diagram", "dsp"},
    {"http://schemas.microsoft.com/office/drawing/2007/8/2/chart", "c14"},
    {"http://schemas.microsoft.com/office/drawing/2012/chart", "c15"},
    {"http://schemas.microsoft.com/office/drawing/2014/chartex", "cx"},
    {"http://schemas.microsoft.com/office/drawing/2015/9/8/chartex", "cx1"},
    {"http://schemas.microsoft.com/office/drawing/2015/10/21/chartex", "cx2"},
    {"http://schemas.microsoft.com/office/drawing/2016/5/10/chartex", "cx4"},
    {"http://schemas.microsoft.com/office/thememl/2012/main", "thm15"},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingShape", "wps"},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup", "wpg"},
    {"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing", "wp14"},
    {"urn:schemas-microsoft-com:vml", "v"},
    {"urn:schemas-microsoft-com:office:office", "o"},
    {"urn:schemas-microsoft-com:office:excel", "x"},
    {"urn:schemas-microsoft-com:office:powerpoint", "pvml"},
}};

// The namespaces whose content the engine reads and draws, by fixed prefix: presentations, their
// drawings and pictures, the relationships between parts, and the SVG picture beside a raster.
// Others are known by name only (ink, equations, VML previews, charts, the drawings of other
// programs such as http://schemas.microsoft.com/office/mac/drawingml/2008/main, which is not
// known at all): a choice that requires one gives way to the next choice or the fallback.
constexpr std::array<std::string_view, 5> implementedPrefixes{"p", "a", "r", "pic", "asvg"};

} // namespace

bool isImplementedPrefix(std::string_view fixedPrefix) {
    for (const std::string_view prefix : implementedPrefixes)
        if (prefix == fixedPrefix)
            return true;
    return false;
}

std::string_view fixedPrefixFor(std::string_view namespaceUri) {
    for (const auto& [uri, prefix] : knownNamespaces)
        if (uri == namespaceUri)
            return prefix;
    return {};
}

} // namespace deck::package
