#pragma once

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "ogf/Model.h"

namespace kestrel {

class ViewerState;

// A text the user sees outside the windows' components (message boxes, dialog titles, status
// notes). Each lives in the language files' section [Messages] under its key; the Russian text is
// built in and used when the key (or the language file) is absent. A "%s" in a text stands for
// the argument of the same position (a path, a reason); "%%" is a percent sign.
struct MessageText {
    std::string_view key;
    std::string_view russian;
};

inline constexpr std::string_view kMessagesSection = "Messages";

namespace msg {
// Models.
inline constexpr MessageText kModelUnreadable{"model_unreadable",
                                              "Не удалось прочитать файл модели:\r%s"};
inline constexpr MessageText kModelRefused{
    "model_refused", "Файл модели повреждён или его формат не поддерживается:\r%s"};
inline constexpr MessageText kModelNotFound{"model_not_found", "Нет такого файла: %s"};
inline constexpr MessageText kModelEmptyFile{"model_empty_file", "Файл модели пуст:\r%s"};
inline constexpr MessageText kModelNotOgf{"model_not_ogf", "Это не файл модели OGF:\r%s"};
inline constexpr MessageText kModelIsFolder{"model_is_folder", "Это папка, а не файл модели:\r%s"};
// A picture without a window (`kestrel --output`): its model path is printed first, then why.
inline constexpr MessageText kPictureNoSuchFile{"picture_no_such_file", "%s: нет такого файла"};
inline constexpr MessageText kPictureIsFolder{"picture_is_folder",
                                              "%s: это папка, а не файл модели"};
inline constexpr MessageText kPictureNotOpened{"picture_not_opened", "%s: модель не открывается"};
// A picture of one frame of a motion (`--motion NAME --frame N`).
inline constexpr MessageText kPictureNoSkeleton{"picture_no_skeleton",
                                                "%s: у модели нет скелета, который можно двигать"};
inline constexpr MessageText kPictureNoMotion{"picture_no_motion", "%s: нет анимации «%s»"};
inline constexpr MessageText kPictureMotionDamaged{"picture_motion_damaged",
                                                   "%s: анимацию «%s» не прочитать: %s"};
inline constexpr MessageText kPictureNoFrame{
    "picture_no_frame", "%s: в анимации «%s» кадров: %s (с 0 по %s), кадра %s нет"};
// The open dialog's entry for game levels, beside the models'.
inline constexpr MessageText kLevelsFilter{"levels_filter", "Уровни (level)"};
// Settings.
inline constexpr MessageText kSettingsNotSaved{"settings_not_saved",
                                               "Не удалось сохранить настройки в файл\r%s"};
inline constexpr MessageText kTexturesFolderTitle{"textures_folder_title",
                                                  "Укажите путь к папке textures:"};
inline constexpr MessageText kNoTexturesFolder{
    "no_textures_folder", "Не найден путь к папке textures!\rУкажите путь в настройках программы."};
inline constexpr MessageText kLanguageListMissing{"language_list_missing",
                                                  "Не удалось найти файл:\r%s"};
inline constexpr MessageText kAssociationFailed{
    "association_failed", "Не удалось ассоциировать .ogf-файлы с программой:\r%s"};
// Camera position file.
inline constexpr MessageText kCameraNotSaved{
    "camera_not_saved", "Не удалось сохранить позицию камеры в файл\r%s\r(%s)"};
inline constexpr MessageText kCameraNotLoaded{
    "camera_not_loaded", "Не удалось загрузить позицию камеры из файла\r%s\r(%s)"};
inline constexpr MessageText kCameraUnusable{
    "camera_unusable",
    "Файл позиции камеры\r%s\rсодержит непригодное значение (%s); камера осталась прежней"};
// Screenshots.
inline constexpr MessageText kScreenshotSaved{"screenshot_saved", "Скриншот сохранён: %s"};
inline constexpr MessageText kScreenshotFailed{"screenshot_failed",
                                               "Не удалось сохранить скриншот в папку\r%s"};
// Export to SMD.
inline constexpr MessageText kExportFolderTitle{"export_folder_title",
                                                "Укажите путь к папке сохранения модели:"};
inline constexpr MessageText kExportProgressTitle{"export_progress_title", "Экспорт в SMD"};
inline constexpr MessageText kExportProgressText{"export_progress_text",
                                                 "Модель %s преобразуется в SMD..."};
inline constexpr MessageText kExportProgressCancel{"export_progress_cancel", "Отмена"};
inline constexpr MessageText kConverterNotStarted{"converter_not_started",
                                                  "Не удалось запустить конвертер\r%s\r(%s)"};
inline constexpr MessageText kConverterFailed{"converter_failed",
                                              "Конвертер не смог экспортировать модель:\r%s"};
inline constexpr MessageText kConverterCrashed{"converter_crashed",
                                               "Конвертер аварийно завершил работу"};
inline constexpr MessageText kConverterExitCode{"converter_exit_code",
                                                "Конвертер завершил работу с кодом %s"};
inline constexpr MessageText kSmdNotCopied{"smd_not_copied",
                                           "Не удалось скопировать файл\r%s\rв папку\r%s\r(%s)"};
inline constexpr MessageText kSmdNotRemoved{
    "smd_not_removed", "Файл скопирован, но не удалён из папки конвертера:\r%s\r(%s)"};
// Model information and texture windows.
inline constexpr MessageText kReportNotSaved{"report_not_saved",
                                             "Не удалось сохранить информацию в файл\r%s"};
inline constexpr MessageText kTextureSourceMissing{
    "texture_source_missing", "Не удалось найти исходный файл!\rtexture_temp_path index=%s"};
inline constexpr MessageText kFileExists{"file_exists", "Файл уже существует: %s"};
inline constexpr MessageText kTextureNotRead{"texture_not_read",
                                             "Не удалось прочитать текстуру %s (%s)"};
inline constexpr MessageText kImageNotSaved{"image_not_saved",
                                            "Не удалось сохранить изображение %s (%s)"};
inline constexpr MessageText kWindowBoundsNotSaved{
    "window_bounds_not_saved", "Не удалось сохранить положение окна в файл\r%s"};
// A model whose geometry is not in its file: the heading, then one line per thing it lacks.
inline constexpr MessageText kModelNothingToDraw{"model_nothing_to_draw",
                                                 "В файле модели нет её геометрии:\r%s"};
inline constexpr MessageText kLacksLevelGeometry{
    "model_lacks_level_geometry", "геометрия лежит в общих буферах уровня, а не в этом файле"};
inline constexpr MessageText kLacksChildrenByReference{
    "model_lacks_children_by_reference", "её части - ссылки на модели уровня, а не в этом файле"};
inline constexpr MessageText kLacksParticles{"model_lacks_particles",
                                             "это эффект частиц, у него нет геометрии"};
// Why a model was refused or what of it was read as absent: the chunk path and the fault.
inline constexpr MessageText kModelIsLevel{"model_is_level",
                                           "Это файл игрового уровня, а не модель:\r%s"};
inline constexpr MessageText kFaultAt{"model_fault_at", "чанк %s: %s"};
inline constexpr MessageText kFaultInFile{"model_fault_in_file", "файл: %s"};
inline constexpr MessageText kFaultTruncated{"model_fault_truncated",
                                             "данные обрываются раньше конца чанка"};
inline constexpr MessageText kFaultSizePastEnd{"model_fault_size_past_end",
                                               "объявлено больше байтов, чем есть в файле"};
inline constexpr MessageText kFaultStrayBytes{"model_fault_stray_bytes",
                                              "лишние байты после последнего целого чанка"};
inline constexpr MessageText kFaultBadValue{"model_fault_bad_value", "недопустимое значение"};
inline constexpr MessageText kFaultMissing{"model_fault_missing", "чанк отсутствует"};
inline constexpr MessageText kFaultTooDeep{"model_fault_too_deep",
                                           "слишком глубокая вложенность частей"};
inline constexpr MessageText kFaultEmptyFile{"model_fault_empty_file", "файл пуст"};
inline constexpr MessageText kFaultNotOgf{"model_fault_not_ogf", "это не файл OGF"};
inline constexpr MessageText kWarningReadAsAbsent{"model_warning_read_as_absent",
                                                  "%s (прочитан как отсутствующий)"};
inline constexpr MessageText kMotionDamaged{"model_warning_motion_damaged",
                                            "анимации повреждены: %s"};
inline constexpr MessageText kModelWarningsNote{"model_warnings_note", "предупреждений: %s"};
// Above the warnings in the status panel's tool tip: where they are kept.
inline constexpr MessageText kModelWarningsTip{"model_warnings_tip",
                                               "Подробнее в окне «Информация о модели» (Ctrl+I):"};
inline constexpr MessageText kModelWarningsHeading{"model_warnings_heading", "Предупреждения:"};
// Textures whose file is missing: the status bar names them apart from those that loaded, and the
// information window marks them in its list.
inline constexpr MessageText kTexturesMissing{"textures_missing", "нет файлов текстур: %s"};
inline constexpr MessageText kTextureMissingMark{"texture_missing_mark", "%s (файл не найден)"};
inline constexpr MessageText kTextureRefusedMark{"texture_refused_mark", "%s (не загружена)"};
// The model information window's labels, each with its value.
inline constexpr MessageText kInfoVertices{"info_vertices", "Всего вершин: %s"};
inline constexpr MessageText kInfoPolygons{"info_polygons", "Полигонов: %s"};
inline constexpr MessageText kInfoTriangles{"info_triangles", "Треугольников: %s"};
inline constexpr MessageText kInfoMeshes{"info_meshes", "Мешей: %s"};
inline constexpr MessageText kInfoType{"info_type", "Тип модели: %s"};
inline constexpr MessageText kInfoCreated{"info_created", "Создан: %s"};
inline constexpr MessageText kInfoModified{"info_modified", "Изменён: %s"};
inline constexpr MessageText kInfoAccessed{"info_accessed", "Открыт: %s"};
inline constexpr MessageText kInfoSize{"info_size", "Размер: %s байт"};
inline constexpr MessageText kInfoLevelHeading{"info_level_heading", "Уровень:"};
// A vertex with a value that is not a number: the mesh, the vertex and the field.
inline constexpr MessageText kVertexNotFinite{
    "model_warning_vertex_not_finite",
    "меш %s, вершина %s: в поле «%s» значение не является конечным числом; её треугольники могут "
    "быть нарисованы неверно"};
inline constexpr MessageText kFieldPosition{"vertex_field_position", "положение"};
inline constexpr MessageText kFieldNormal{"vertex_field_normal", "нормаль"};
inline constexpr MessageText kFieldUv{"vertex_field_uv", "текстурные координаты"};
// A game level's counts (model information).
inline constexpr MessageText kLevelVisuals{"level_visuals", "Визуалов: %s"};
inline constexpr MessageText kLevelTriangles{"level_triangles", "Треугольников: %s"};
inline constexpr MessageText kLevelVertexBuffers{"level_vertex_buffers", "Буферов вершин: %s"};
inline constexpr MessageText kLevelTextures{"level_textures", "Текстур: %s"};
inline constexpr MessageText kLevelMissingTextures{"level_missing_textures",
                                                   "Не найдено текстур: %s"};
inline constexpr MessageText kLevelMissingTexture{"level_missing_texture", "не найдена: %s"};
// The model type in words (model information).
inline constexpr MessageText kTypeNormal{"model_type_normal", "статическая модель"};
inline constexpr MessageText kTypeHierarchy{"model_type_hierarchy", "иерархия статических моделей"};
inline constexpr MessageText kTypeProgressive{"model_type_progressive",
                                              "статическая модель с уровнями детализации"};
inline constexpr MessageText kTypeSkeletonAnimated{"model_type_skeleton_animated",
                                                   "скелетная модель с анимациями"};
inline constexpr MessageText kTypeSkinnedProgressive{"model_type_skinned_progressive",
                                                     "скиннинговая модель с уровнями детализации"};
inline constexpr MessageText kTypeSkinned{"model_type_skinned", "скиннинговая модель"};
inline constexpr MessageText kTypeLod{"model_type_lod", "модель дальнего плана"};
inline constexpr MessageText kTypeTreeStatic{"model_type_tree", "дерево"};
inline constexpr MessageText kTypeParticleEffect{"model_type_particle_effect", "эффект частиц"};
inline constexpr MessageText kTypeParticleGroup{"model_type_particle_group",
                                                "группа эффектов частиц"};
inline constexpr MessageText kTypeSkeletonRigid{"model_type_skeleton_rigid",
                                                "жёсткая скелетная модель"};
inline constexpr MessageText kTypeTreeProgressive{"model_type_tree_progressive",
                                                  "дерево с уровнями детализации"};
inline constexpr MessageText kTypeUnknown{"model_type_unknown", "неизвестный тип"};
// Motions.
inline constexpr MessageText kMeshesFolderTitle{"meshes_folder_title",
                                                "Укажите путь к папке meshes:"};
inline constexpr MessageText kMotionFileMismatch{"motion_file_mismatch",
                                                 "Файл анимаций не подходит к модели:\r%s\r(%s)"};
inline constexpr MessageText kMotionFileUnreadable{"motion_file_unreadable",
                                                   "Не удалось прочитать файл анимаций:\r%s\r(%s)"};
inline constexpr MessageText kMotionNeedsSkeleton{
    "motion_needs_skeleton", "Анимации можно открыть только поверх модели со скелетом:\r%s"};
// Export to glTF and OBJ.
inline constexpr MessageText kExportGltfProgressTitle{"export_gltf_progress_title",
                                                      "Экспорт в glTF"};
inline constexpr MessageText kExportGltfProgressText{"export_gltf_progress_text",
                                                     "Модель %s преобразуется в glTF..."};
inline constexpr MessageText kExportObjProgressTitle{"export_obj_progress_title", "Экспорт в OBJ"};
inline constexpr MessageText kExportObjProgressText{"export_obj_progress_text",
                                                    "Модель %s преобразуется в OBJ..."};
inline constexpr MessageText kExportFileTaken{
    "export_file_taken", "Файл\r%s\rпоявился в папке во время экспорта; он не заменён"};
// The export of the open model's folder.
inline constexpr MessageText kExportFolderProgressTitle{"export_folder_progress_title",
                                                        "Экспорт папки"};
inline constexpr MessageText kExportFolderProgressText{"export_folder_progress_text",
                                                       "Модели папки %s преобразуются..."};
inline constexpr MessageText kExportFolderDone{"export_folder_done", "Экспорт папки окончен:\r%s"};
// The open model written back as OGF (texture replacement, repaired copy).
inline constexpr MessageText kSaveModelTitle{"save_model_title", "Сохранить модель"};
inline constexpr MessageText kReplaceModelFile{
    "replace_model_file", "Файл\r%s\rуже есть. Заменить его? Прежний файл останется как\r%s"};
inline constexpr MessageText kModelNotSaved{"model_not_saved", "Не удалось сохранить модель:\r%s"};
inline constexpr MessageText kTextureOutsideFolder{
    "texture_outside_folder",
    "Текстура\r%s\rлежит вне папки textures\r%s\rМодель хранит пути текстур относительно неё."};
// The converter's counts at the end of a folder export (models, converted, up to date, refused,
// with warnings) and where its report lies.
inline constexpr MessageText kExportFolderCounts{
    "export_folder_counts",
    "Экспорт папки окончен. Моделей: %s; преобразовано: %s, пропущено (уже готовы): %s, "
    "отклонено: %s, с предупреждениями: %s.\rПодробности в отчёте:\r%s"};
inline constexpr MessageText kExportFolderCancelled{
    "export_folder_cancelled", "Экспорт папки отменён; готовые модели остались в папке %s"};
// The caption of every error box as the user sees it, one per language.
inline constexpr MessageText kErrorCaptionText{"error_caption", "Ошибка!"};
// The keyboard input, without which the program cannot run.
inline constexpr MessageText kKeyboardNotInitialised{"keyboard_not_initialised",
                                                     "Ошибка при инициализации DirectInput!"};
inline constexpr MessageText kKeyboardLost{"keyboard_lost", "Потеряно устройство управления!"};
// Why a motion file does not fit the model, worded from the reader's finding.
inline constexpr MessageText kMotionBoneCount{"motion_bone_count",
                                              "у анимации «%s» костей: %s, у модели: %s"};
inline constexpr MessageText kMotionBoneIndex{"motion_bone_index",
                                              "у кости «%s» номер %s, а у модели всего костей: %s"};
inline constexpr MessageText kMotionBoneName{"motion_bone_name",
                                             "кость %s в файле анимаций - «%s», в модели - «%s»"};
// Motion files the model names and the meshes folder does not hold.
inline constexpr MessageText kMotionFilesNotFound{
    "motion_files_not_found", "Не найдены файлы анимаций в папке meshes (%s): %s"};
inline constexpr MessageText kMotionFilesNotFoundInfo{"motion_files_not_found_info",
                                                      "Не найдены файлы анимаций: %s"};
// Where an export wrote its files.
inline constexpr MessageText kExportWritten{"export_written", "Экспорт записан: %s"};
// Textures the DDS gate refuses: the message, and why in the words of each refusal (the figures
// in the order the library gives them).
inline constexpr MessageText kTextureRefused{"texture_refused", "Текстура %s отклонена: %s"};
inline constexpr MessageText kDdsShorterThanHeader{"dds_shorter_than_header",
                                                   "файл короче заголовка (%s байт из %s)"};
inline constexpr MessageText kDdsNotDds{"dds_not_dds", "это не текстура DDS"};
inline constexpr MessageText kDdsHeaderSize{"dds_header_size", "размер заголовка %s вместо 124"};
inline constexpr MessageText kDdsPixelFormatSize{"dds_pixel_format_size",
                                                 "размер описания формата %s вместо 32"};
inline constexpr MessageText kDdsZeroSize{"dds_zero_size", "нулевой размер %s"};
inline constexpr MessageText kDdsSideTooLarge{"dds_side_too_large",
                                              "размер %s больше допустимого %s"};
inline constexpr MessageText kDdsDepthTooLarge{"dds_depth_too_large",
                                               "глубина %s больше допустимой %s"};
inline constexpr MessageText kDdsIncompleteCubeMap{"dds_incomplete_cube_map",
                                                   "кубическая карта с %s гранями из шести"};
inline constexpr MessageText kDdsVolumeWithFaces{"dds_volume_with_faces",
                                                 "объёмная текстура (глубина %s) с гранями куба"};
inline constexpr MessageText kDdsUnsupportedDx10{
    "dds_unsupported_dx10", "неподдерживаемый формат DX10 (DXGI %s, массив из %s)"};
inline constexpr MessageText kDdsUnsupportedDx10Signed{
    "dds_unsupported_dx10_signed",
    "неподдерживаемый формат DX10 (знаковые каналы, DXGI %s, массив из %s)"};
inline constexpr MessageText kDdsUnsupportedDx10Float{
    "dds_unsupported_dx10_float",
    "неподдерживаемый формат DX10 (BC6H с плавающей точкой, DXGI %s, массив из %s)"};
inline constexpr MessageText kDdsUnsupportedFourCC{"dds_unsupported_fourcc",
                                                   "неподдерживаемый формат %s"};
inline constexpr MessageText kDdsUnsupportedUncompressed{
    "dds_unsupported_uncompressed",
    "неподдерживаемый формат без сжатия (флаги %s, %s бит на пиксель)"};
inline constexpr MessageText kDdsTooManyMipLevels{
    "dds_too_many_mip_levels", "%s уровней детализации, а размер %s допускает не больше %s"};
inline constexpr MessageText kDdsStatedSizeMismatch{
    "dds_stated_size_mismatch", "размер верхнего уровня в заголовке %s байт, а по размерам %s"};
inline constexpr MessageText kDdsPitchOfCompressed{
    "dds_pitch_of_compressed", "у сжатой текстуры указан шаг строки %s вместо размера уровня %s"};
inline constexpr MessageText kDdsTooManyBytes{"dds_too_many_bytes",
                                              "текстура занимает %s байт, больше допустимого %s"};
inline constexpr MessageText kDdsTruncated{"dds_truncated", "данных %s байт, а нужно %s"};
}  // namespace msg

// Every text above, in one list (the language-file tests walk it).
std::span<const MessageText> AllMessageTexts();

// The text with each "%s" replaced by the argument of its position, once, and "%%" read as "%".
// Arguments are put in as they are (a "%s" inside a path stays). Missing arguments give "".
std::string FillMessage(std::string_view text, std::initializer_list<std::string_view> args);

// The message in the language file `lngFile` of the language folder (read as UTF-8 when valid,
// else as Windows-1251), or its Russian text, filled with the arguments.
std::string LocalMessage(const std::filesystem::path& languageFolder, std::string_view lngFile,
                         const MessageText& text,
                         std::initializer_list<std::string_view> args = {});
// The same in the language file the settings name (ViewerSettings.lng_file).
std::string LocalMessage(const ViewerState& state, const MessageText& text,
                         std::initializer_list<std::string_view> args = {});

// Where a function without the viewer's state takes its texts from: a language file of the
// language folder; the default one gives the Russian texts.
struct MessageSource {
    std::filesystem::path languageFolder;
    std::string lngFile;
    std::string operator()(const MessageText& text,
                           std::initializer_list<std::string_view> args = {}) const {
        return LocalMessage(languageFolder, lngFile, text, args);
    }
};
MessageSource MessagesOf(const ViewerState& state);

// The caption an error box shows: the error caption of the interface's language for every error
// (the core's own "Ошибка!" and the standard error box alike); other captions as they are.
std::string DisplayedCaption(const ViewerState& state, std::string_view caption, bool error);

// The words for a model type and for a thing a model file lacks.
const MessageText& ModelTypeMessage(ogf::ModelType type);
const MessageText& LackMessage(ogf::Lack lack);
const MessageText& FaultMessage(ogf::Fault fault);
// "chunk 9 > 0 > 6: <fault>" in the words of `texts`; "file: <fault>" for the file as a whole.
std::string FaultPlaceText(const MessageSource& texts, const ogf::ChunkPath& path,
                           ogf::Fault fault);
// One line for a warning: a damaged motion by its reason, any other part by its place and fault.
std::string WarningText(const MessageSource& texts, const ogf::Warning& warning);

}  // namespace kestrel
