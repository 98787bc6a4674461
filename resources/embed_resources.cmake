# Writes a C++ source that carries the resource files as byte arrays, run at build
# time:  cmake -DSOURCE_DIR=<resources> -DOUTPUT=<file.cpp> -P embed_resources.cmake
#
#   templates/<id>_<name>.rc   dialog templates (resource type 5)
#   menus/<id>_<name>.rc       menus (type 4)
#   bitmaps/<id>_<name>.png    bitmaps (type 2)
#   strings.txt                the string table, "id<TAB>text" lines, read by the library
#
# Ids are 1 to 65535 and unique within their type; a misnamed file or a malformed
# string-table line stops the build with a message naming it.
cmake_minimum_required(VERSION 3.25)

function(bytes_of file out_bytes out_size)
  file(READ "${file}" hex HEX)
  file(SIZE "${file}" size)
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line (CMake's regular expressions have no {n}).
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  # A terminating zero keeps an empty file a valid array (and text readable as C text).
  set(${out_bytes} "${bytes}0x00" PARENT_SCOPE)
  set(${out_size} "${size}" PARENT_SCOPE)
endfunction()

set(arrays "")
set(entries "")
set(index 0)
foreach(kind IN ITEMS "templates;rc;5" "menus;rc;4" "bitmaps;png;2")
  list(GET kind 0 folder)
  list(GET kind 1 extension)
  list(GET kind 2 type)
  file(GLOB files "${SOURCE_DIR}/${folder}/*.${extension}")
  list(SORT files)
  set(seen "")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    if(NOT name MATCHES "^([0-9]+)_")
      message(FATAL_ERROR "resources/${folder}/${name}: the name must start with the resource id and '_'")
    endif()
    math(EXPR id "${CMAKE_MATCH_1}")
    if(id LESS 1 OR id GREATER 65535)
      message(FATAL_ERROR "resources/${folder}/${name}: id ${id} is not between 1 and 65535")
    endif()
    if(id IN_LIST seen)
      message(FATAL_ERROR "resources/${folder}/${name}: a second file with id ${id}")
    endif()
    list(APPEND seen ${id})
    bytes_of("${file}" bytes size)
    string(APPEND arrays "// ${folder}/${name}\nconst unsigned char kFile${index}[] = {\n    ${bytes}};\n\n")
    string(APPEND entries "    {${type}, ${id}, kFile${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
endforeach()

# The string table: every line a comment, blank, or "id<TAB>text".
set(strings "${SOURCE_DIR}/strings.txt")
file(READ "${strings}" text)
string(REPLACE "\r" "" text "${text}")
set(rest "\n${text}")
string(REGEX REPLACE "\n#[^\n]*" "\n" rest "${rest}")
string(REGEX REPLACE "\n[0-9]+\t[^\n]*" "\n" rest "${rest}")
string(REGEX REPLACE "\n[ \t]+" "\n" rest "${rest}")
if(rest MATCHES "[^\n]+")
  message(FATAL_ERROR "resources/strings.txt: not a comment nor an \"id<TAB>text\" line: ${CMAKE_MATCH_0}")
endif()
string(REGEX MATCHALL "\n[0-9]+\t" ids "\n${text}")
set(seen "")
foreach(id_text IN LISTS ids)
  string(STRIP "${id_text}" id_text)
  math(EXPR id "${id_text}")
  if(id LESS 0 OR id GREATER 65535)
    message(FATAL_ERROR "resources/strings.txt: id ${id} is not between 0 and 65535")
  endif()
  if(id IN_LIST seen)
    message(FATAL_ERROR "resources/strings.txt: a second string with id ${id}")
  endif()
  list(APPEND seen ${id})
endforeach()
bytes_of("${strings}" string_bytes string_size)

if(index EQUAL 0)
  set(table "std::span<const EmbeddedFile> EmbeddedFiles()\n{\n    return {};\n}\n")
else()
  set(table "namespace {\nconstexpr EmbeddedFile kFiles[] = {\n${entries}};\n}\n\nstd::span<const EmbeddedFile> EmbeddedFiles()\n{\n    return kFiles;\n}\n")
endif()

set(source "// Generated from the files of resources/ by embed_resources.cmake; edit those, not this.
#include \"embedded_files.h\"

namespace {

${arrays}// strings.txt
const unsigned char kStringTable[] = {
    ${string_bytes}};

} // namespace

${table}
std::string_view EmbeddedStringTable()
{
    return std::string_view(reinterpret_cast<const char*>(kStringTable), ${string_size});
}
")
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
