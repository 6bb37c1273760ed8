// Placed first on txcore's include path: any Qt header reaching this library stops the build.
#error "txcore is Qt-free: a Qt header was included from the engine layer"
