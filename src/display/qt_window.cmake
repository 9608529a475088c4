# The Qt layer: the window, its controls and the dialogs. Only this part of the program knows Qt.
set(CMAKE_AUTOMOC ON)

add_library(spectrum_window STATIC
  audio_player.cpp
  audio_player.h
  axis_widget.cpp
  axis_widget.h
  item_combo_box.cpp
  item_combo_box.h
  language.cpp
  language.h
  language_menu.cpp
  language_menu.h
  legend_widget.cpp
  legend_widget.h
  main_window.cpp
  main_window.h
  main_window_readout.cpp
  main_window_slice.cpp
  main_window_save_image.cpp
  main_window_export_data.cpp
  main_window_export_target.cpp
  main_window_files.cpp
  main_window_view.cpp
  main_window_zoom.cpp
  paint_box.cpp
  paint_box.h
  picture_input.cpp
  picture_input.h
  qt_dialogs.cpp
  qt_dialogs.h
  recent_files_menu.cpp
  recent_files_menu.h
  sample_stream.cpp
  sample_stream.h
  slice_widget.cpp
  slice_widget.h
  status_bar.cpp
  status_bar.h
  view_menu.cpp
  view_menu.h
  view_settings.cpp
  view_settings.h
  viewer_command_line.cpp
  viewer_command_line.h
  window_placement.cpp
  window_placement.h
)
target_link_libraries(spectrum_window PRIVATE spectrum_core spectrum_export Qt6::Widgets Qt6::Multimedia spectrum_warnings)

add_executable(spectrum-viewer main.cpp)
target_link_libraries(spectrum-viewer PRIVATE spectrum_window spectrum_core Qt6::Widgets spectrum_warnings)
target_compile_definitions(spectrum-viewer PRIVATE SPECTRUM_VERSION="${PROJECT_VERSION}")
install(TARGETS spectrum-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The English translation, built into the window. Its texts are written in Russian: the window's own
# (tr) and the core's (translate, SPECTRUM_TRANSLATABLE), all collected from these sources by the
# target update_translations, which keeps the .ts file up to date for the translator.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
file(GLOB spectrum_translated_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/common/*.cpp ${PROJECT_SOURCE_DIR}/src/common/*.h
  ${PROJECT_SOURCE_DIR}/src/signal/*.cpp ${PROJECT_SOURCE_DIR}/src/signal/*.h
  ${PROJECT_SOURCE_DIR}/src/analysis/*.cpp ${PROJECT_SOURCE_DIR}/src/analysis/*.h
  ${PROJECT_SOURCE_DIR}/src/view/*.cpp ${PROJECT_SOURCE_DIR}/src/view/*.h
  ${PROJECT_SOURCE_DIR}/src/export/*.cpp ${PROJECT_SOURCE_DIR}/src/export/*.h
  ${PROJECT_SOURCE_DIR}/src/display/*.cpp ${PROJECT_SOURCE_DIR}/src/display/*.h)
set(SPECTRUM_TRANSLATIONS ${CMAKE_CURRENT_SOURCE_DIR}/translations/spectrum_viewer_en.ts
    CACHE INTERNAL "The window's translations")
set(SPECTRUM_TRANSLATED_SOURCES ${spectrum_translated_sources} CACHE INTERNAL "The sources of the translated texts")
# No source locations: a line moved elsewhere in the code leaves the translation file as it is.
set(SPECTRUM_LUPDATE_OPTIONS -source-language ru_RU -locations none -no-obsolete
    -tr-function-alias QT_TRANSLATE_NOOP+=SPECTRUM_TRANSLATABLE
    CACHE INTERNAL "How the translation file is brought up to date")
qt_add_translations(spectrum_window
  TS_FILES ${SPECTRUM_TRANSLATIONS}
  SOURCES ${spectrum_translated_sources}
  LUPDATE_OPTIONS ${SPECTRUM_LUPDATE_OPTIONS}
  RESOURCE_PREFIX /i18n)
