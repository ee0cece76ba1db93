/*
 * Looks up each text the user sees by its key in the chosen language file, falling back to the
 * built-in Russian text, then fills its "%s" slots in order. LocalMessage reads the whole language
 * file again on every call and strips a byte order mark. It reads the key from the Messages
 * section, converts it with DisplayText and turns the two characters "\r" into a real line break
 * before filling. The ViewerState overload and MessageSource both take the folder and file name
 * from the viewer's locations and settings. The ogf mapping functions pick a text for each enum
 * value, and FaultPlaceText and WarningText nest these texts into one line.
 */
#include "viewer/core/messages/MessageTexts.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "viewer/core/profile/ProfileFile.h"
#include "viewer/core/profile/TextUtil.h"
#include "viewer/core/state/ViewerState.h"

namespace kestrel {
namespace {

// The span from AllMessageTexts holds only the entries listed here, so a new msg constant is
// walked by it only once it is added to this list too.
constexpr MessageText kAll[] = {
    msg::kModelUnreadable,
    msg::kModelRefused,
    msg::kModelIsFolder,
    msg::kModelNotFound,
    msg::kModelEmptyFile,
    msg::kModelNotOgf,
    msg::kPictureNoSuchFile,
    msg::kPictureIsFolder,
    msg::kPictureNotOpened,
    msg::kPictureNoSkeleton,
    msg::kPictureNoMotion,
    msg::kPictureMotionDamaged,
    msg::kPictureNoFrame,
    msg::kLevelsFilter,
    msg::kSettingsNotSaved,
    msg::kTexturesFolderTitle,
    msg::kNoTexturesFolder,
    msg::kLanguageListMissing,
    msg::kAssociationFailed,
    msg::kCameraNotSaved,
    msg::kCameraNotLoaded,
    msg::kCameraUnusable,
    msg::kScreenshotSaved,
    msg::kScreenshotFailed,
    msg::kExportFolderTitle,
    msg::kExportProgressTitle,
    msg::kExportProgressText,
    msg::kExportProgressCancel,
    msg::kConverterNotStarted,
    msg::kConverterFailed,
    msg::kConverterCrashed,
    msg::kConverterExitCode,
    msg::kSmdNotCopied,
    msg::kSmdNotRemoved,
    msg::kReportNotSaved,
    msg::kTextureSourceMissing,
    msg::kFileExists,
    msg::kTextureNotRead,
    msg::kImageNotSaved,
    msg::kWindowBoundsNotSaved,
    // What a model lacks, and model types.
    msg::kModelNothingToDraw,
    msg::kLacksLevelGeometry,
    msg::kLacksChildrenByReference,
    msg::kLacksParticles,
    msg::kModelIsLevel,
    msg::kFaultAt,
    msg::kFaultInFile,
    msg::kFaultTruncated,
    msg::kFaultSizePastEnd,
    msg::kFaultStrayBytes,
    msg::kFaultBadValue,
    msg::kFaultMissing,
    msg::kFaultTooDeep,
    msg::kFaultEmptyFile,
    msg::kFaultNotOgf,
    msg::kWarningReadAsAbsent,
    msg::kMotionDamaged,
    msg::kModelWarningsNote,
    msg::kModelWarningsHeading,
    msg::kModelWarningsTip,
    msg::kTexturesMissing,
    msg::kTextureMissingMark,
    msg::kTextureRefusedMark,
    msg::kInfoVertices,
    msg::kInfoPolygons,
    msg::kInfoTriangles,
    msg::kInfoMeshes,
    msg::kInfoType,
    msg::kInfoCreated,
    msg::kInfoModified,
    msg::kInfoAccessed,
    msg::kInfoSize,
    msg::kInfoLevelHeading,
    msg::kVertexNotFinite,
    msg::kFieldPosition,
    msg::kFieldNormal,
    msg::kFieldUv,
    msg::kLevelVisuals,
    msg::kLevelTriangles,
    msg::kLevelVertexBuffers,
    msg::kLevelTextures,
    msg::kLevelMissingTextures,
    msg::kLevelMissingTexture,
    msg::kTypeNormal,
    msg::kTypeHierarchy,
    msg::kTypeProgressive,
    msg::kTypeSkeletonAnimated,
    msg::kTypeSkinnedProgressive,
    msg::kTypeSkinned,
    msg::kTypeLod,
    msg::kTypeTreeStatic,
    msg::kTypeParticleEffect,
    msg::kTypeParticleGroup,
    msg::kTypeSkeletonRigid,
    msg::kTypeTreeProgressive,
    msg::kTypeUnknown,
    // Motions.
    msg::kMeshesFolderTitle,
    msg::kMotionFileMismatch,
    msg::kMotionFileUnreadable,
    msg::kMotionNeedsSkeleton,
    // glTF and OBJ export
    msg::kExportGltfProgressTitle,
    msg::kExportGltfProgressText,
    msg::kExportObjProgressTitle,
    msg::kExportObjProgressText,
    msg::kExportFileTaken,
    msg::kExportFolderProgressTitle,
    msg::kExportFolderProgressText,
    msg::kExportFolderDone,
    msg::kSaveModelTitle,
    msg::kReplaceModelFile,
    msg::kModelNotSaved,
    msg::kTextureOutsideFolder,
    msg::kExportFolderCounts,
    msg::kExportFolderCancelled,
    msg::kErrorCaptionText,
    msg::kKeyboardNotInitialised,
    msg::kKeyboardLost,
    msg::kMotionBoneCount,
    msg::kMotionBoneIndex,
    msg::kMotionBoneName,
    msg::kMotionFilesNotFound,
    msg::kMotionFilesNotFoundInfo,
    msg::kExportWritten,
    msg::kTextureRefused,
    msg::kDdsShorterThanHeader,
    msg::kDdsNotDds,
    msg::kDdsHeaderSize,
    msg::kDdsPixelFormatSize,
    msg::kDdsZeroSize,
    msg::kDdsSideTooLarge,
    msg::kDdsDepthTooLarge,
    msg::kDdsIncompleteCubeMap,
    msg::kDdsVolumeWithFaces,
    msg::kDdsUnsupportedDx10,
    msg::kDdsUnsupportedDx10Signed,
    msg::kDdsUnsupportedDx10Float,
    msg::kDdsUnsupportedFourCC,
    msg::kDdsUnsupportedUncompressed,
    msg::kDdsTooManyMipLevels,
    msg::kDdsStatedSizeMismatch,
    msg::kDdsPitchOfCompressed,
    msg::kDdsTooManyBytes,
    msg::kDdsTruncated,
};

// The UTF-8 byte order mark is stripped before the text reaches ProfileFile::FromText, so it
// cannot become part of the file's first line.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

// The span views a namespace-scope constexpr array, so it stays valid for the whole run.
std::span<const MessageText> AllMessageTexts() {
    return kAll;
}

// One pass with one argument cursor: each "%s" takes the next argument, and extra arguments are
// ignored. For example, "%s: нет анимации «%s»" with {"a.ogf", "idle"} gives "a.ogf: нет анимации
// «idle»"; with only {"a.ogf"} the second slot is dropped. Arguments are appended and never
// rescanned, so a "%s" inside a path stays as written.
std::string FillMessage(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string filled;
    auto next = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' at the very end, or one followed by anything other than '%' or 's', is copied as
        // an ordinary character.
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '%') {
                filled += '%';
                ++i;
                continue;
            }
            if (text[i + 1] == 's') {
                // With no argument left, the slot gives nothing, but ++i still skips its 's'.
                if (next != args.end()) filled += *next++;
                ++i;
                continue;
            }
        }
        filled += text[i];
    }
    return filled;
}

// The Russian text stays unless the file name is non-empty, names a regular file and holds the
// key. A filesystem error is only stored in ec, so it counts as a missing file and does not throw.
std::string LocalMessage(const std::filesystem::path& languageFolder, std::string_view lngFile,
                         const MessageText& text, std::initializer_list<std::string_view> args) {
    std::string chosen(text.russian);
    std::error_code ec;
    const std::filesystem::path path = languageFolder / std::string(lngFile);
    if (!lngFile.empty() && std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        // A stream that failed to open gives no bytes here.
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.starts_with(kUtf8Bom)) bytes.erase(0, kUtf8Bom.size());
        // The language files write a line break inside a message as "\r" (two characters).
        if (const auto value = ProfileFile::FromText(bytes).Read(kMessagesSection, text.key)) {
            // Cleared only once the key is found, so a key present with an empty value gives an
            // empty message, not the Russian one.
            chosen.clear();
            const std::string decoded = DisplayText(*value);
            for (std::size_t i = 0; i < decoded.size(); ++i) {
                // Only a backslash followed by 'r' is decoded; any other backslash, or one at the
                // end, is copied. For example, the four characters a, \, r, b become "a", a
                // carriage return, "b".
                if (decoded[i] == '\\' && i + 1 < decoded.size() && decoded[i + 1] == 'r') {
                    chosen += '\r';
                    ++i;
                } else {
                    chosen += decoded[i];
                }
            }
        }
    }
    // Filling comes after decoding, so a "\r" inside an argument such as a path stays as two
    // characters.
    return FillMessage(chosen, args);
}

std::string LocalMessage(const ViewerState& state, const MessageText& text,
                         std::initializer_list<std::string_view> args) {
    // The state's language folder and the settings' lng_file choose the file; an empty lng_file
    // gives the Russian text.
    return LocalMessage(state.Locations().LanguageFolder, state.ViewerSettings.lng_file, text,
                        args);
}

// The folder and file name are copied into the source, so a later change of language in the
// settings does not reach a MessageSource made earlier.
MessageSource MessagesOf(const ViewerState& state) {
    return {state.Locations().LanguageFolder, state.ViewerSettings.lng_file};
}

// For an error the passed caption is ignored and the localized error caption is used.
std::string DisplayedCaption(const ViewerState& state, std::string_view caption, bool error) {
    return error ? LocalMessage(state, msg::kErrorCaptionText) : std::string(caption);
}

// kUnknown and any value outside the listed cases fall through to kTypeUnknown.
const MessageText& ModelTypeMessage(ogf::ModelType type) {
    switch (type) {
        case ogf::ModelType::kNormal:
            return msg::kTypeNormal;
        case ogf::ModelType::kHierarchy:
            return msg::kTypeHierarchy;
        case ogf::ModelType::kProgressive:
            return msg::kTypeProgressive;
        case ogf::ModelType::kSkeletonAnimated:
            return msg::kTypeSkeletonAnimated;
        case ogf::ModelType::kSkinnedProgressive:
            return msg::kTypeSkinnedProgressive;
        case ogf::ModelType::kSkinned:
            return msg::kTypeSkinned;
        case ogf::ModelType::kLod:
            return msg::kTypeLod;
        case ogf::ModelType::kTreeStatic:
            return msg::kTypeTreeStatic;
        case ogf::ModelType::kParticleEffect:
            return msg::kTypeParticleEffect;
        case ogf::ModelType::kParticleGroup:
            return msg::kTypeParticleGroup;
        case ogf::ModelType::kSkeletonRigid:
            return msg::kTypeSkeletonRigid;
        case ogf::ModelType::kTreeProgressive:
            return msg::kTypeTreeProgressive;
        case ogf::ModelType::kUnknown:
            break;
    }
    return msg::kTypeUnknown;
}

// A value outside the three cases falls back to the level-geometry text.
const MessageText& LackMessage(ogf::Lack lack) {
    switch (lack) {
        case ogf::Lack::kLevelGeometry:
            return msg::kLacksLevelGeometry;
        case ogf::Lack::kChildrenByReference:
            return msg::kLacksChildrenByReference;
        case ogf::Lack::kParticles:
            return msg::kLacksParticles;
    }
    return msg::kLacksLevelGeometry;
}

// A value outside the listed faults falls back to the bad-value text.
const MessageText& FaultMessage(ogf::Fault fault) {
    switch (fault) {
        case ogf::Fault::kTruncated:
            return msg::kFaultTruncated;
        case ogf::Fault::kSizePastEnd:
            return msg::kFaultSizePastEnd;
        case ogf::Fault::kStrayBytes:
            return msg::kFaultStrayBytes;
        case ogf::Fault::kBadValue:
            return msg::kFaultBadValue;
        case ogf::Fault::kMissing:
            return msg::kFaultMissing;
        case ogf::Fault::kTooDeep:
            return msg::kFaultTooDeep;
        case ogf::Fault::kEmptyFile:
            return msg::kFaultEmptyFile;
        case ogf::Fault::kNotOgf:
            return msg::kFaultNotOgf;
    }
    return msg::kFaultBadValue;
}

// The fault's own text is looked up first and passed as an argument, so both parts come from the
// same language file. For example, path {9, 0, 6} with kTruncated gives place "9 > 0 > 6", and the
// Russian result is "чанк 9 > 0 > 6: данные обрываются раньше конца чанка"; an empty path gives
// "файл: " followed by the fault.
std::string FaultPlaceText(const MessageSource& texts, const ogf::ChunkPath& path,
                           ogf::Fault fault) {
    const std::string what = texts(FaultMessage(fault));
    // Those two say what the whole file is: no place to name.
    if (fault == ogf::Fault::kEmptyFile || fault == ogf::Fault::kNotOgf) return what;
    if (path.empty()) return texts(msg::kFaultInFile, {what});
    std::string place;
    // The separator goes before every id but the first, so a one-chunk path is just its number.
    for (const std::uint32_t id : path) {
        if (!place.empty()) place += " > ";
        place += std::to_string(id);
    }
    return texts(msg::kFaultAt, {place, what});
}

// The fault-place line is wrapped once more: inside the damaged-motions text for motions, and
// inside the "read as absent" text for any other part, such as "чанк 3: чанк отсутствует (прочитан
// как отсутствующий)".
std::string WarningText(const MessageSource& texts, const ogf::Warning& warning) {
    if (warning.part == ogf::Part::kMotions) {
        return texts(msg::kMotionDamaged, {FaultPlaceText(texts, warning.path, warning.fault)});
    }
    return texts(msg::kWarningReadAsAbsent, {FaultPlaceText(texts, warning.path, warning.fault)});
}

}  // namespace kestrel
