// The GTK and WebKitGTK implementation of the platform layer.
