# Makes the asset fuzzer's seeds from the bundled pack: the byte that picks
# the loader, then the file. The digits 0 to 3 pick scene, template, clip and
# localisation (the fuzzer takes the byte modulo 4).
file(MAKE_DIRECTORY ${OUT})
foreach(kind_folder "0;scenes" "1;templates" "2;clips" "3;localization")
  list(GET kind_folder 0 kind)
  list(GET kind_folder 1 folder)
  file(GLOB files ${ASSETS}/${folder}/*.json)
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    file(READ ${file} content)
    file(WRITE ${OUT}/${folder}-${name} "${kind}${content}")
  endforeach()
endforeach()
