// The content search of the stand-in interface server (codes 16 and 80): the businesses
// (code 70), activities (code 32) and notices (code 31) of the demo data whose title holds
// the text asked (KEY_NAME; ASCII letters in any case), ten a page (CUR_PAGE), narrowed by
// SECH_TYPE ("0" businesses, "1" activities, any other value all three). A text no title holds
// finds nothing. Code 33 answers a found activity or notice with its detail (codes 36 and 35)
// when it has none of its own.
// Thread rule: the responders run on the server's threads and read only constant data.
#pragma once

namespace standin {

class InterfaceService;

// Installs codes 16, 80 and the detail fallback of 33; call after the detail codes (35, 36)
// are complete, so that found entries open with their pictures' addresses.
void addSearchResponders(InterfaceService& service);

}  // namespace standin
