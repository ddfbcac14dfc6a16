// Writes every picture that Apache POI finds in each presentation as a file of its own bytes:
// HSLFSlideShow.getPictureData() for the binary .ppt kind, XMLSlideShow.getPictureData() for
// the zip (.pptx) kind. One JVM runs over all the files.
//
// Some builds of POI ship without the compiled OOXML schemas that XMLSlideShow needs (the
// slide show then cannot be opened at all). The program checks for them once, before any
// timing, and without them reads the same pictures the way XMLSlideShow.getPictureData()
// lists them: the package's parts under /ppt/media/, through POI's own package reader.
//
// Standard output, tab-separated:
//   mode <xslf|opc>                      how the zip kind was read
//   file <path> <pictures> <seconds>     or: file <path> error <seconds> <reason>
//   total <pictures> <seconds>
// The seconds are taken inside the JVM: its start-up is not in them.
//
//   java -cp POI-JARS:CLASSES PoiPictures OUTPUT-DIR FILE...
//   java -cp POI-JARS:CLASSES PoiPictures --started     (does nothing: times the JVM start-up)

import java.io.BufferedInputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.List;
import java.util.Locale;
import java.util.regex.Pattern;
import org.apache.poi.hslf.usermodel.HSLFPictureData;
import org.apache.poi.hslf.usermodel.HSLFSlideShow;
import org.apache.poi.openxml4j.opc.OPCPackage;
import org.apache.poi.openxml4j.opc.PackageAccess;
import org.apache.poi.openxml4j.opc.PackagePart;
import org.apache.poi.xslf.usermodel.XMLSlideShow;
import org.apache.poi.xslf.usermodel.XSLFPictureData;

public final class PoiPictures {
    private static final Pattern MEDIA_PARTS = Pattern.compile("/ppt/media/.*?");

    private PoiPictures() {}

    // Whether XMLSlideShow can work here: an empty slide show needs the compiled schemas.
    private static boolean schemasPresent() {
        try (XMLSlideShow empty = new XMLSlideShow()) {
            return empty.getSlides().isEmpty();
        } catch (Exception | LinkageError missing) {
            return false;
        }
    }

    // True when the file starts like a zip archive (the .pptx kind).
    private static boolean isZip(File file) throws IOException {
        try (InputStream in = new FileInputStream(file)) {
            return in.read() == 'P' && in.read() == 'K';
        }
    }

    private static void writeBytes(File folder, String name, byte[] bytes) throws IOException {
        try (OutputStream out = new FileOutputStream(new File(folder, name))) {
            out.write(bytes);
        }
    }

    private static int extractPpt(File file, File folder) throws IOException {
        int written = 0;
        try (InputStream in = new BufferedInputStream(new FileInputStream(file));
             HSLFSlideShow show = new HSLFSlideShow(in)) {
            List<HSLFPictureData> pictures = show.getPictureData();
            for (HSLFPictureData picture : pictures) {
                ++written;
                writeBytes(folder, written + "." + picture.getType().extension, picture.getData());
            }
        }
        return written;
    }

    private static int extractPptx(File file, File folder) throws IOException {
        int written = 0;
        try (InputStream in = new BufferedInputStream(new FileInputStream(file));
             XMLSlideShow show = new XMLSlideShow(in)) {
            List<XSLFPictureData> pictures = show.getPictureData();
            for (XSLFPictureData picture : pictures) {
                ++written;
                writeBytes(folder, written + "." + picture.suggestFileExtension(),
                           picture.getData());
            }
        }
        return written;
    }

    private static int extractPackageMedia(File file, File folder) throws Exception {
        int written = 0;
        try (OPCPackage pack = OPCPackage.open(file, PackageAccess.READ)) {
            for (PackagePart part : pack.getPartsByName(MEDIA_PARTS)) {
                ++written;
                String name = part.getPartName().getName();
                try (InputStream in = part.getInputStream()) {
                    writeBytes(folder, written + "-" + name.substring(name.lastIndexOf('/') + 1),
                               in.readAllBytes());
                }
            }
            pack.revert(); // opened for reading: nothing to save
        }
        return written;
    }

    public static void main(String[] arguments) throws Exception {
        if (arguments.length == 1 && arguments[0].equals("--started"))
            return;
        if (arguments.length < 2) {
            System.err.println("usage: PoiPictures OUTPUT-DIR FILE...");
            System.exit(2);
        }
        final boolean xslf = schemasPresent();
        System.out.println("mode\t" + (xslf ? "xslf" : "opc"));
        File output = new File(arguments[0]);
        long allPictures = 0;
        long allNanos = 0;
        for (int i = 1; i < arguments.length; ++i) {
            File file = new File(arguments[i]);
            File folder = new File(output, i + "-" + file.getName());
            if (!folder.mkdirs() && !folder.isDirectory())
                throw new IOException("cannot make " + folder);
            long start = System.nanoTime();
            String line;
            try {
                int pictures = !isZip(file) ? extractPpt(file, folder)
                               : xslf       ? extractPptx(file, folder)
                                            : extractPackageMedia(file, folder);
                long nanos = System.nanoTime() - start;
                allPictures += pictures;
                allNanos += nanos;
                line = String.format(Locale.ROOT, "file\t%s\t%d\t%.4f", arguments[i], pictures,
                                     nanos / 1e9);
            } catch (Exception | LinkageError failure) {
                long nanos = System.nanoTime() - start;
                allNanos += nanos;
                line = String.format(Locale.ROOT, "file\t%s\terror\t%.4f\t%s", arguments[i],
                                     nanos / 1e9,
                                     String.valueOf(failure).replace('\t', ' ').replace('\n', ' '));
            }
            System.out.println(line);
        }
        System.out.println(
            String.format(Locale.ROOT, "total\t%d\t%.4f", allPictures, allNanos / 1e9));
    }
}
