/* The real-window tests' small X client:
 *   xclose find|close TITLE   finds a top-level X window by its title and
 *                             prints its id, or sends it the window
 *                             manager's close request (WM_DELETE_WINDOW),
 *                             as a user clicking the close button would
 *                             (the tests run without a window manager too)
 *   xclose lit OUT SECONDS    watches the whole screen, a look every 20 ms,
 *                             until more than 1% of it is lit (brighter
 *                             than 8%), writes that picture to OUT (a PPM)
 *                             and ends with 0; 1 when the screen stayed
 *                             dark for SECONDS. A script's own screenshots
 *                             come seconds apart on a busy machine; this
 *                             catches the first picture a program shows. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int HasTitle(Display* d, Window w, const char* title) {
  char* name = NULL;
  int match = 0;
  if (XFetchName(d, w, &name) && name) {
    match = strcmp(name, title) == 0;
    XFree(name);
  }
  if (!match) {
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
      match = strcmp((const char*)data, title) == 0;
      XFree(data);
    }
  }
  return match;
}

static Window Find(Display* d, Window w, const char* title) {
  if (HasTitle(d, w, title)) return w;
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = Find(d, children[i], title);
    if (children) XFree(children);
  }
  return found;
}

/* A channel of a pixel scaled to 0..255 by its mask. */
static unsigned Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long top = mask >> shift;
  return (unsigned)(((pixel >> shift) & top) * 255 / top);
}

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + t.tv_nsec / 1e9;
}

static int WritePpm(XImage* image, const char* out) {
  FILE* f = fopen(out, "wb");
  if (!f) return 0;
  fprintf(f, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned char rgb[3] = {(unsigned char)Channel(p, image->red_mask),
                                    (unsigned char)Channel(p, image->green_mask),
                                    (unsigned char)Channel(p, image->blue_mask)};
      fwrite(rgb, 1, 3, f);
    }
  }
  return fclose(f) == 0;
}

static int Lit(Display* d, const char* out, double seconds) {
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, root, &a)) return 2;
  const double end = Now() + seconds;
  const struct timespec pause = {0, 20 * 1000 * 1000};
  do {
    XImage* image = XGetImage(d, root, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (image) {
      long lit = 0;
      for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
          const unsigned long p = XGetPixel(image, x, y);
          /* Rec. 709 luma, as ImageMagick's grey. */
          const double luma = 0.2126 * Channel(p, image->red_mask) + 0.7152 * Channel(p, image->green_mask) +
                              0.0722 * Channel(p, image->blue_mask);
          if (luma > 0.08 * 255) ++lit;
        }
      }
      if (lit * 100 > (long)image->width * image->height) {
        const int written = WritePpm(image, out);
        XDestroyImage(image);
        return written ? 0 : 2;
      }
      XDestroyImage(image);
    }
    nanosleep(&pause, NULL);
  } while (Now() < end);
  return 1;
}

int main(int argc, char** argv) {
  const int find = argc == 3 && (strcmp(argv[1], "find") == 0 || strcmp(argv[1], "close") == 0);
  const int lit = argc == 4 && strcmp(argv[1], "lit") == 0;
  if (!find && !lit) {
    fprintf(stderr, "usage: xclose find|close TITLE | xclose lit OUT SECONDS\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "xclose: no display\n");
    return 1;
  }
  if (lit) {
    const int status = Lit(d, argv[2], atof(argv[3]));
    XCloseDisplay(d);
    return status;
  }
  Window w = Find(d, DefaultRootWindow(d), argv[2]);
  if (!w) {
    XCloseDisplay(d);
    return 1;
  }
  printf("0x%lx\n", (unsigned long)w);
  if (strcmp(argv[1], "close") == 0) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
  }
  XCloseDisplay(d);
  return 0;
}
