# Sourced by the benchmarks' scripts: a stand-in of their own on free ports, and the client's
# configuration pointing at it.

# start_standin STANDIN DATA_DIR [ARGS…]: starts the stand-in program STANDIN in the background
# with its data in DATA_DIR (its log beside it, DATA_DIR.log) and waits until it is ready. Sets
# standin_pid, https and http (its ports); on a failure it prints the log and exits.
start_standin() {
  local program=$1 data=$2
  shift 2
  "$program" --data "$data" --https-port 0 --http-port 0 "$@" >"$data.log" 2>&1 &
  standin_pid=$!
  until [ -f "$data/ready" ]; do
    kill -0 "$standin_pid" 2>/dev/null || { cat "$data.log" >&2; exit 1; }
    sleep 0.1
  done
  read -r https http <"$data/ready"
}

# client_config DATA_DIR: the client's "config.plist" for the stand-in started with DATA_DIR.
client_config() {
  local s="https://localhost:$https" p="http://localhost:$http"
  cat <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>ServiceHost</key><string>localhost</string><key>ServicePort</key><integer>$https</integer>
<key>BehaviourHost</key><string>localhost</string><key>BehaviourPort</key><integer>$http</integer>
<key>CABundle</key><string>$1/ca.pem</string>
<key>DispatchURL</key><string>$s</string><key>DispatchPlainURL</key><string>$p</string>
<key>PaymentURL</key><string>$s</string><key>WebBridgeHosts</key><string>localhost</string>
<key>MallURL</key><string>$s</string><key>MallPlainURL</key><string>$p</string>
<key>MallWebURL</key><string>$p</string><key>MallAssetURL</key><string>$p</string>
</dict></plist>
PLIST
}
