// Makes the page an installable app that plays offline: the web app manifest and the service
// worker (sw.js), both only where the page is served over http or https (a page opened from
// the disk has neither, and needs neither).
"use strict";

(function () {
  if (location.protocol !== "https:" && location.protocol !== "http:") return;
  const link = document.createElement("link");
  link.rel = "manifest";
  link.href = "manifest.webmanifest";
  document.head.appendChild(link);

  // Plain http from another machine is no secure context: no worker there.
  if (!("serviceWorker" in navigator)) return;
  const note = document.getElementById("update");
  // A page that a worker already served sees the controller change when a newer build's worker
  // takes over; the first worker's arrival changes nothing for the player.
  const hadWorker = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (!hadWorker || !note) return;
    note.textContent = "A new version of Quorven is ready: it plays from the next reload.";
    note.hidden = false;
  });
  navigator.serviceWorker.register("sw.js").catch((error) => {
    console.warn(`Quorven will not play offline: ${error.message}`);
  });
})();
