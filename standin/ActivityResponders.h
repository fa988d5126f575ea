// The stand-in interface server's lottery and prize answers (business codes 103 to 107) by the
// subscriber's number, from "interface/direct/activities.json": each demo subscriber has an
// open or a used-up lottery, a winning or a losing draw, prizes to claim or give and business
// refusals. The server remembers, per number, that the month's draw was made (103 then
// answers the used-up state) and which activities' prizes were claimed or given (105 then
// answers the prize as taken). Numbers and codes the file does not list keep the answers
// they had before.
// Thread rule: the responders may run on any server thread; the remembered draws and claims
// have one lock.
#pragma once

namespace standin {

class InterfaceService;

void addActivityResponders(InterfaceService& service);

}  // namespace standin
