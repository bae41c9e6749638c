# Renders one piece of a score to Ogg Vorbis, unless the file in place was rendered from the same
# score and synthesiser source (its key file says so): a second build tree (the sanitizer tree,
# a fresh clone's CI run after the plain tree) then reuses the sound instead of rendering it again.
#   cmake -DSYNTH=bin -DSYNTH_SOURCE=cpp -DSCORE=file -DNAME=piece -DWAV=tmp.wav -DOUT=out.ogg
#         -DOGGENC=bin -P render_audio.cmake
file(SHA256 ${SCORE} score_hash)
file(SHA256 ${SYNTH_SOURCE} synth_hash)
set(key "${NAME} ${score_hash} ${synth_hash}")
if(EXISTS ${OUT} AND EXISTS ${OUT}.key)
  file(READ ${OUT}.key stored)
  if(stored STREQUAL key)
    file(TOUCH_NOCREATE ${OUT})  # newer than the synthesiser that would have rendered it
    return()
  endif()
endif()
get_filename_component(wav_dir ${WAV} DIRECTORY)
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${wav_dir} ${out_dir})
execute_process(COMMAND ${SYNTH} ${SCORE} ${NAME} ${WAV} COMMAND_ERROR_IS_FATAL ANY)
# Written under a temporary name and moved in place, so a half-written file is never content;
# the key is written last, so an interrupted render is never taken for a finished one.
file(REMOVE ${OUT}.key)
execute_process(COMMAND ${OGGENC} -Q -q 2 -o ${OUT}.part ${WAV} COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUT}.part ${OUT})
file(WRITE ${OUT}.key "${key}")
