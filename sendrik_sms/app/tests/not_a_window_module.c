/* A loadable library without the window module's entry point, for the loader's tests. */
int not_a_window_module(void) {
    return 0;
}
