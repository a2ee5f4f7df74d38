/* peer_opencv.cpp: OpenCV images behind the wrappers of peers.h. */
#include <opencv2/imgproc.hpp>

#include "peers.h"

// Wraps OpenCV's matrix in an opaque handle, whose deletion also releases the pixels the matrix
// owns.
struct cv_img {
    cv::Mat m;
};

// cv::Mat takes rows before columns, so the height goes first.
cv_img *cv_create(int w, int h) { return new cv_img{cv::Mat(h, w, CV_8UC1, cv::Scalar(0))}; }
void cv_destroy(cv_img *m) { delete m; }
uint8_t *cv_row(cv_img *m, int y) { return m->m.ptr<uint8_t>(y); }
void cv_line(cv_img *m, int x1, int y1, int x2, int y2, int c)
{
    cv::line(m->m, cv::Point(x1, y1), cv::Point(x2, y2), cv::Scalar(c), 1, cv::LINE_8);
}
void cv_floodfill(cv_img *m, int x, int y, int c) { cv::floodFill(m->m, cv::Point(x, y), cv::Scalar(c)); }
