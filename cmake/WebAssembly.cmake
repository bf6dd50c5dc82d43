# The WebAssembly build (CMAKE_TOOLCHAIN_FILE emscripten's
# cmake/Modules/Platform/Emscripten.cmake): the coder for the page, its node
# tests, and coder_test under node.
#
# One build for every engine: a module holding any SIMD instruction does not
# load at all where SIMD is missing, so there is no choosing a kernel at run
# time, and the whole build is compiled with it (-msimd128). Chromium and node
# run it.
#
# C++ exceptions as WebAssembly's own (-fwasm-exceptions): a refused phrase and
# memory running out are thrown and caught inside the module as in the native
# program, at no cost where nothing throws, where emscripten's JavaScript
# exceptions would route every call that may throw through JavaScript.
add_compile_options(-msimd128 -fwasm-exceptions)

# Every program is one file that runs from any path: its module inlined
# (-sSINGLE_FILE), for a separate .wasm is fetched by URL, which node cannot do
# for a plain path, nor a browser for a file:// page. Memory grows to what
# wasm32 addresses (4 GiB; without it, 2), and running out makes malloc give
# back null, and so operator new throw std::bad_alloc, as natively, where
# emscripten's default aborts the program.
add_link_options(-fwasm-exceptions -sSINGLE_FILE -sALLOW_MEMORY_GROWTH -sMAXIMUM_MEMORY=4GB
                 -sABORTING_MALLOC=0)

# em++'s JavaScript optimizer, run at link time, loads acorn, which Debian
# installs as a node package outside node's own search path.
set(PAIRCODE_NODE_PATH /usr/share/nodejs CACHE PATH
    "Where node finds acorn for em++'s JavaScript optimizer (NODE_PATH)")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PAIRCODE_NODE_PATH})
