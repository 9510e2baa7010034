// Every Qt Widgets header includes this one first. The document layer and the headless
// commands find it here, ahead of Qt's own, so a widget header there stops the build.
#error "The document layer and the headless commands use no Qt Widgets."
