// The service catalogue of the stand-in interface server: code 30 answers the first level
// (an empty PRODUCT_ID: directories and stand-alone products) and the products of a
// directory, page by page, from data/interface/catalogue.json; an unknown directory is
// refused with MESSAGE_CODE 7296.
// Thread rule: the responders run on the server's threads and read only constant data.
#pragma once

namespace standin {

class InterfaceService;

void addCatalogueResponders(InterfaceService& service);

}  // namespace standin
