# The Qt layer: the window, its controls and the dialogs. Only this part of the program knows Qt.
set(CMAKE_AUTOMOC ON)

add_library(spectrum_window STATIC
  audio_player.cpp
  audio_player.h
  axis_widget.cpp
  axis_widget.h
  item_combo_box.cpp
  item_combo_box.h
  main_window.cpp
  main_window.h
  main_window_readout.cpp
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
