// Inside the emscripten module's factory, before its code: the module is
// made from the bytes inlined in this file, decoded in place. Emscripten's own
// loader would first fetch() their data: URL, which a page whose policy
// allows no connections (connect-src 'none') refuses, and reports so, before
// it falls back to decoding them.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(
    function (result) {
      receiveInstance(result.instance, result.module);
    },
    function (reason) {
      err("cannot start the coder's WebAssembly module: " + reason);
      abort(reason);
    },
  );
  return {};
};
